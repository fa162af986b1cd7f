#pragma once
// The demo company's database: schema, fixed rows and generated repair calls.
#include <cstdint>
#include <string>
#include <string_view>

class TSqliteDb;

struct TDemoOptions {
  int RepairCalls = 300;          // documents; each has 0 to MaxLines lines
  std::uint64_t Seed = 20240117;  // the same seed gives the same rows
  int MaxLines = 20;              // at least 1
  // The document type of every call; empty: the usual mix of the demo's types. The
  // calls' other columns come out as with the mix (the same seed, the same draws).
  std::string DocumentType = "";
};

// The repair-call document types the demo company defines (E101 to E104).
bool IsDemoDocumentType(std::string_view type);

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
