#pragma once
// Test support (header only): a small SMTP server on a loopback port, run on a thread
// of the test, that keeps every mail it accepts and can misbehave on purpose: refuse a
// receiver at RCPT, refuse the message after DATA, or say nothing at all. Also a reader
// of the MIME messages it keeps (headers, attachments decoded).
#include <cctype>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/LoopbackTestServer_testsupport.h"
#include "platform/text/Dbcs.h"

struct TSinkMail {
  std::string From;
  std::vector<std::string> To;
  std::string Data;  // the message as sent, dot-stuffing undone
};

class TSmtpTestSink : public TLoopbackTestServer {
 public:
  TSmtpTestSink() { Start(); }
  ~TSmtpTestSink() override { Stop(); }

  std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(Port()); }

  // RCPT TO for this address gets 550.
  void RefuseReceiver(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    refused_.insert(address);
  }
  // A message whose receivers include this address gets 554 after its data.
  void RefuseDataFor(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    refusedData_.insert(address);
  }
  // RCPT TO for this address gets no answer: the connection is held until the client
  // gives up.
  void StallAt(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    stalled_.insert(address);
  }
  // Connections are taken and never answered.
  void BeSilent() {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = true;
  }
  // Forgets the mails kept and every misbehaviour asked for.
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    refused_.clear();
    refusedData_.clear();
    stalled_.clear();
    silent_ = false;
    mails_.clear();
  }
  std::vector<TSinkMail> Mails() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mails_;
  }

 private:
  void Answer(int client) override {
    bool silent;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      silent = silent_;
    }
    if (silent)
      Hold(client);
    else
      Converse(client);
  }

  // Held open without a word until the client gives up or the sink stops.
  void Hold(int client) {
    while (!Stopping(-1, client)) {
      char buffer[256];
      if (::read(client, buffer, sizeof buffer) <= 0) break;
    }
  }

  // One line without its CR LF; false when the client is gone or the sink stops.
  bool ReadLine(int client, std::string& pending, std::string& line) {
    while (pending.find("\r\n") == std::string::npos) {
      if (pending.size() > (1u << 24) || Stopping(10000, client)) return false;
      char buffer[4096];
      ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = pending.find("\r\n");
    line = pending.substr(0, end);
    pending.erase(0, end + 2);
    return true;
  }

  static void Say(int client, const std::string& line) { Send(client, line + "\r\n"); }

  // The address between < and > of a MAIL FROM or RCPT TO line.
  static std::string Bracketed(const std::string& line) {
    const std::size_t open = line.find('<'), close = line.find('>', open);
    return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
  }

  bool Refused(const std::set<std::string>& set, const std::vector<std::string>& to) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& address : to)
      if (set.count(address)) return true;
    return false;
  }

  void Converse(int client) {
    std::string pending, line;
    TSinkMail mail;
    Say(client, "220 sink ready");
    while (ReadLine(client, pending, line)) {
      const std::string verb = DbcsUpper(line.substr(0, 4));
      if (verb == "EHLO" || verb == "HELO") {
        Say(client, "250-sink");
        Say(client, "250 8BITMIME");
      } else if (verb == "MAIL") {
        mail = TSinkMail{Bracketed(line), {}, {}};
        Say(client, "250 sender ok");
      } else if (verb == "RCPT") {
        const std::string to = Bracketed(line);
        if (Refused(stalled_, {to})) {
          Hold(client);
          return;
        }
        if (Refused(refused_, {to})) {
          Say(client, "550 no such mailbox: " + to);
        } else {
          mail.To.push_back(to);
          Say(client, "250 receiver ok");
        }
      } else if (verb == "DATA") {
        Say(client, "354 go on");
        if (!ReadData(client, pending, mail.Data)) return;
        if (Refused(refusedData_, mail.To)) {
          Say(client, "554 message refused by policy");
        } else {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            mails_.push_back(mail);
          }
          Say(client, "250 queued");
        }
      } else if (verb == "QUIT") {
        Say(client, "221 bye");
        return;
      } else if (verb == "RSET" || verb == "NOOP") {
        Say(client, "250 ok");
      } else {
        Say(client, "502 not here");
      }
    }
  }

  bool ReadData(int client, std::string& pending, std::string& data) {
    std::string line;
    while (ReadLine(client, pending, line)) {
      if (line == ".") return true;
      data += (line.size() > 1 && line[0] == '.' ? line.substr(1) : line) + "\r\n";
    }
    return false;
  }

  mutable std::mutex mutex_;
  std::set<std::string> refused_, refusedData_, stalled_;
  bool silent_ = false;
  std::vector<TSinkMail> mails_;
};

// A kept message read back: its headers (unfolded) and its parts' names and bytes.
struct TSinkMessage {
  struct Part {
    std::string FileName, ContentType, Bytes;
  };
  std::vector<std::pair<std::string, std::string>> Headers;
  std::vector<Part> Parts;

  std::string Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
      if (DbcsSameText(n, name)) return v;
    return "";
  }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const Part& part : Parts)
      if (!part.FileName.empty()) names.push_back(part.FileName);
    return names;
  }

  static TSinkMessage Read(const std::string& data) {
    TSinkMessage message;
    const std::size_t end = data.find("\r\n\r\n");
    message.Headers = ReadHeaders(data.substr(0, end));
    const std::string type = message.Header("Content-Type");
    const std::size_t b = type.find("boundary=");
    if (b == std::string::npos || end == std::string::npos) return message;
    std::string boundary = type.substr(b + 9);
    if (!boundary.empty() && boundary.front() == '"') boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    const std::string mark = "--" + boundary;
    std::size_t at = data.find(mark, end);
    while (at != std::string::npos) {
      const std::size_t start = at + mark.size();
      if (data.compare(start, 2, "--") == 0) break;
      const std::size_t next = data.find("\r\n" + mark, start);
      if (next == std::string::npos) break;
      message.Parts.push_back(ReadPart(data.substr(start + 2, next - start - 2)));
      at = next + 2;
    }
    return message;
  }

 private:
  static std::vector<std::pair<std::string, std::string>> ReadHeaders(const std::string& block) {
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t pos = 0;
    while (pos < block.size()) {
      std::size_t eol = block.find("\r\n", pos);
      if (eol == std::string::npos) eol = block.size();
      const std::string line = block.substr(pos, eol - pos);
      pos = eol + 2;
      if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !headers.empty()) {
        headers.back().second += line;  // a folded line goes on
      } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        headers.emplace_back(line.substr(0, colon), value);
      }
    }
    return headers;
  }

  static Part ReadPart(const std::string& text) {
    Part part;
    const std::size_t end = text.find("\r\n\r\n");
    const auto headers = ReadHeaders(text.substr(0, end));
    bool base64 = false;
    for (const auto& [name, value] : headers) {
      if (DbcsSameText(name, "content-type")) part.ContentType = value;
      if (DbcsSameText(name, "content-transfer-encoding")) base64 = DbcsSameText(value, "base64");
      if (DbcsSameText(name, "content-disposition")) {
        const std::size_t f = value.find("filename=\"");
        if (f != std::string::npos) part.FileName = value.substr(f + 10, value.find('"', f + 10) - f - 10);
      }
    }
    const std::string body = end == std::string::npos ? "" : text.substr(end + 4);
    part.Bytes = base64 ? Unbase64(body) : body;
    return part;
  }

 public:
  static std::string Unbase64(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
      int digit = std::isupper(static_cast<unsigned char>(c))   ? c - 'A'
                  : std::islower(static_cast<unsigned char>(c)) ? c - 'a' + 26
                  : std::isdigit(static_cast<unsigned char>(c)) ? c - '0' + 52
                  : c == '+'                                    ? 62
                  : c == '/'                                    ? 63
                                                                : -1;
      if (digit < 0) continue;
      value = (value << 6) | static_cast<unsigned>(digit);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out += static_cast<char>((value >> bits) & 0xFF);
      }
    }
    return out;
  }
};
