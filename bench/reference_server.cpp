// The least a server of GetServico can do, for bench_server to measure mac-appserver against:
// the same SQL on the same SQLite file with one prepared statement per thread, one plain epoll
// loop per thread on a port they share (SO_REUSEPORT), the request read with simdjson and the
// answer's JSON written straight into the connection's output buffer. It answers
// byte-identical bodies and nothing else: no token, no limits, no deadlines, no log.
//   bench_reference_server PORT SQLITE_FILE THREADS
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "appserver/CheckListReads.h"
#include "appserver/PacketLayouts.h"
#include "appserver/SqlTime.h"
#include "platform/data/JsonWriter.h"
#include "platform/data/Packet.h"

namespace {

using namespace mac;

// Lives from Accept to Close. Between events `in` holds at most the start of a request still
// arriving, and `out` is empty: Serve either writes it whole or drops the connection.
struct Connection {
  std::string in;
  std::string out;
};

// The answer's text before the rows: envelope, fields and the rows' opening bracket.
std::string AnswerHead() {
  JsonWriter w;
  w.BeginObject();
  WritePacketFields(w, appserver::ServicoLayout());
  w.Key("rows");
  std::string fields = w.Take();
  // The writer's object is deliberately left open after the rows key. Answer closes it with
  // "]}}}": the rows array, data, result and the envelope. The id is fixed, so the bytes match
  // mac-appserver's only for requests with id 1, as the bench sends.
  return "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"status\":\"ok\",\"data\":" + fields + "[";
}

// One thread's whole server. Each Loop has its own database handle, statement, listener, epoll
// set, parser and buffers, so nothing in it is locked, and it must be used from one thread only.
class Loop {
public:
  Loop(int port, const char* file) : head_(AnswerHead()) {
    // NOMUTEX leaves the handle without a lock, which holds only because a single thread uses it.
    if (sqlite3_open_v2(file, &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, appserver::GetServicoQuery().c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                           &st_, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "cannot prepare: %s\n", sqlite3_errmsg(db_));
      std::exit(1);
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Must be set on every listener before its bind; without it the second thread's bind to the
    // same port would fail.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 1024) != 0) {
      std::perror("listen");
      std::exit(1);
    }
    epoll_ = epoll_create1(0);
    Watch(listener_);
  }

  void Run() {
    epoll_event events[256];
    for (;;) {
      const int n = epoll_wait(epoll_, events, 256, -1);
      for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == listener_) Accept();
        else Serve(fd);
      }
    }
  }

private:
  void Watch(int fd) {
    epoll_event e{};
    // Level-triggered: a descriptor with unread input or waiting connections is reported again by
    // the next epoll_wait.
    e.events = EPOLLIN;
    e.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
  }

  void Accept() {
    // The listener is non-blocking, so accept4 returns -1 once the queue is empty, and that ends
    // the loop.
    for (;;) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
      if (fd < 0) return;
      const int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      connections_[fd];
      Watch(fd);
    }
  }

  // Closing also takes the descriptor out of the epoll set. The entry must go with it: the kernel
  // hands the same number to a later connection, which has to start with empty buffers.
  void Close(int fd) {
    close(fd);
    connections_.erase(fd);
  }

  void Serve(int fd) {
    Connection& c = connections_[fd];
    char buffer[16384];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      // Returns at once, because Close destroys the Connection that c refers to.
      if (n == 0) return Close(fd);
      // The usual way out: the non-blocking socket has been drained.
      if (n < 0) break;
      c.in.append(buffer, static_cast<std::size_t>(n));
    }
    // Every whole request in the buffer, answered in order.
    std::size_t used = 0;
    for (;;) {
      const std::string_view pending = std::string_view(c.in).substr(used);
      const std::size_t end = pending.find("\r\n\r\n");
      if (end == std::string_view::npos) break;
      const std::size_t length = ContentLength(pending.substr(0, end));
      // With a 100-byte head and an 80-byte body, 100 + 4 + 80 = 184 bytes are needed. If only 150
      // have come, they stay in c.in and the next event tries again from the same start.
      if (pending.size() < end + 4 + length) break;
      Answer(pending.substr(end + 4, length), c.out);
      used += end + 4 + length;
    }
    // Erased only after the loop, since pending and the body given to Answer are views into c.in.
    c.in.erase(0, used);
    if (c.out.empty()) return;
    if (write(fd, c.out.data(), c.out.size()) != static_cast<ssize_t>(c.out.size())) return Close(fd);
    c.out.clear();
  }

  // strtoul skips the blank after the colon and stops at the '\r', which is still in the buffer
  // even when it lies just past the view. No header gives 0, an empty body, which Answer takes as
  // the readiness probe.
  static std::size_t ContentLength(std::string_view head) {
    for (const std::string_view name : {"Content-Length:", "content-length:"}) {
      const std::size_t at = head.find(name);
      if (at != std::string_view::npos) return std::strtoul(head.data() + at + name.size(), nullptr, 10);
    }
    return 0;
  }

  void Answer(std::string_view body, std::string& out) {
    if (body.empty()) return Reply(out, "200 OK", "{\"status\":\"ok\"}");  // readiness
    simdjson::dom::element root;
    simdjson::dom::array params;
    std::string_view text[4], date;
    // The chain stops at the first error, so a missing or mistyped parameter gets the 400. The
    // views point into the parser's memory and hold until its next parse.
    if (parser_.parse(body.data(), body.size()).get(root) || root["params"].get_array().get(params) ||
        params.at(0).get_string().get(text[0]) || params.at(1).get_string().get(text[1]) ||
        params.at(2).get_string().get(text[2]) || params.at(3).get_string().get(text[3]) ||
        params.at(4)["$date"].get_string().get(date))
      return Reply(out, "400 Bad Request", "{}");
    const appserver::DayRange day = appserver::WholeDay(ParseIsoDateTime(date));
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    sqlite3_reset(st_);
    for (int i = 0; i < 4; ++i)
      sqlite3_bind_text(st_, i + 1, text[i].data(), static_cast<int>(text[i].size()), SQLITE_STATIC);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so day and the parsed texts
    // must outlive the stepping below. The next call binds all six again before it steps.
    sqlite3_bind_text(st_, 5, day.From.data(), static_cast<int>(day.From.size()), SQLITE_STATIC);
    sqlite3_bind_text(st_, 6, day.To.data(), static_cast<int>(day.To.size()), SQLITE_STATIC);
    // A member, so that its capacity is reused from one call to the next.
    std::string& json = json_;
    json.assign(head_);
    std::size_t used = json.size();
    const std::vector<PacketField>& layout = appserver::ServicoLayout();
    bool first = true;
    while (sqlite3_step(st_) == SQLITE_ROW) {
      json.resize(used + 4096);
      // Taken anew for each row, as the resize may have moved the buffer.
      char* at = json.data() + used;
      if (!first) *at++ = ',';
      first = false;
      *at++ = '[';
      for (int i = 0; i < static_cast<int>(layout.size()); ++i) {
        if (i) *at++ = ',';
        if (sqlite3_column_type(st_, i) == SQLITE_NULL) {
          std::memcpy(at, "null", 4);
          at += 4;
        } else if (layout[i].Type == FieldType::Float) {
          at = JsonWriter::PutNumber(at, sqlite3_column_double(st_, i));
        } else {
          std::string_view v(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)),
                             static_cast<std::size_t>(sqlite3_column_bytes(st_, i)));
          if (layout[i].Type != FieldType::DateTime) {
            at = JsonWriter::PutString(at, v);
          } else {
            // 'YYYY-MM-DD HH:MM:SS' is ISO text once its blank is a 'T'.
            char iso[19];
            std::memcpy(iso, v.data(), sizeof iso);
            iso[10] = 'T';
            at = JsonWriter::PutString(at, std::string_view(iso, sizeof iso));
          }
        }
      }
      *at++ = ']';
      used = static_cast<std::size_t>(at - json.data());
    }
    // Cuts the unused tail of the last row's room: from used = 500, a row of 120 bytes grows the
    // text to 4596 and leaves used at 620. Without rows only the head remains, and the answer has
    // "rows":[].
    json.resize(used);
    json += "]}}}";
    Reply(out, "200 OK", json);
  }

  static void Reply(std::string& out, const char* status, std::string_view body) {
    char head[160];
    // The longest head is 98 bytes, with the 400 status and a 20-digit length, so it fits and n is
    // the count actually written.
    const int n = std::snprintf(head, sizeof head,
                                "HTTP/1.1 %s\r\nContent-Type: application/json\r\nContent-Length: %zu\r\n\r\n",
                                status, body.size());
    out.append(head, static_cast<std::size_t>(n));
    out.append(body);
  }

  const std::string head_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  int listener_ = -1;
  int epoll_ = -1;
  std::unordered_map<int, Connection> connections_;
  simdjson::dom::parser parser_;
  std::string json_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PORT SQLITE_FILE THREADS\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int threads = std::max(1, std::atoi(argv[3]));
  // Both settings must precede SQLite's initialization, which the first open triggers, so they
  // come before the threads. MULTITHREAD drops the locks on handles and statements; turning
  // MEMSTATUS off spares the allocation counters all threads would share.
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  std::vector<std::thread> loops;
  // Each Loop is built inside its own thread. Capturing by reference holds because main stays in
  // join: Run does not return, and a failed setup exits the whole process.
  for (int i = 0; i < threads; ++i) loops.emplace_back([&] { Loop(port, argv[2]).Run(); });
  for (std::thread& t : loops) t.join();
  return 0;
}
