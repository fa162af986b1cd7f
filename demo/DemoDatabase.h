#pragma once
// The demo company's database: schema, fixed rows and generated repair calls.
#include <cstdint>
#include <string>

class TSqliteDb;

struct TDemoOptions {
  int RepairCalls = 300;          // documents; each has 0 to 20 lines
  std::uint64_t Seed = 20240117;  // the same seed gives the same rows
};

// Creates the database file `path` (an existing one is replaced).
void CreateDemoDatabase(const std::string& path, const TDemoOptions& options = {});

// The parts, for callers that bring their own connection.
void LoadDemoSchema(TSqliteDb& db);
void AddDemoRepairCalls(TSqliteDb& db, const TDemoOptions& options);

// A demo database in a fresh temporary file, removed again with the object (tests
// and benchmarks).
class TTempDemoDatabase {
 public:
  explicit TTempDemoDatabase(const TDemoOptions& options = {});
  ~TTempDemoDatabase();
  TTempDemoDatabase(const TTempDemoDatabase&) = delete;
  TTempDemoDatabase& operator=(const TTempDemoDatabase&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string folder_, path_;
};
