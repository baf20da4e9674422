// zelvane-server: hosts Zelvane games. See --help.
#include <sys/resource.h>
#include <sys/stat.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/program_options.hpp>
#include <csignal>
#include <iostream>
#include <thread>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Accounts.h"
#include "Tovrel/Server/GameArchive.h"
#include "Tovrel/Server/Notices.h"
#include "Tovrel/Server/Server.h"
#include "Tovrel/Server/UserName.h"

namespace {

namespace po = boost::program_options;
using namespace Tovrel::Server;

// Matches case-insensitively by putting both sides through NameKey, so "info", "Info" and "INFO"
// all give Severity::Info. An unknown name gives nullopt, and main then exits with 2 before
// anything is opened.
std::optional<Tovrel::Log::Severity> SeverityNamed(const std::string& name) {
  using Tovrel::Log::Severity;
  for (Severity severity : {Severity::None, Severity::Fatal, Severity::Error, Severity::Warn, Severity::Info,
                            Severity::Debug, Severity::Verb}) {
    if (NameKey(name) == NameKey(Tovrel::Log::SeverityName(severity))) return severity;
  }
  return std::nullopt;
}

// The password of an admin command, read from standard input so that it
// never shows in the process list or the shell history.
std::string ReadPassword() {
  // std::getline erases the string first and drops only the '\n'. At end of input the result is
  // empty, which Admin refuses, and a '\r' from CRLF input stays in the password.
  std::string password;
  std::getline(std::cin, password);
  return password;
}

// `notice TEXT...`: the words, joined by blanks, go to everyone logged in to
// the server that uses the same database, within a second or so.
int PostNotice(const std::vector<std::string>& words, IStorage& storage, const std::string& database) {
  std::string text;
  // words[0] is the command word "notice" itself, so joining starts at 1. {"notice", "back",
  // "soon"} gives "back soon"; the shell has already split the words, so runs of blanks collapse
  // to one.
  for (std::size_t k = 1; k < words.size(); ++k) text += (k > 1 ? " " : "") + words[k];
  // The length is checked before the storage is touched; exit 1 marks a bad notice, as it does a
  // failed store.
  if (text.empty() || text.size() > kMaxNoticeBytes) {
    std::cerr << "A notice has 1 to " << kMaxNoticeBytes << " bytes\n";
    return 1;
  }
  // Post reports through its result whether the notice was stored.
  if (Notices(storage).Post(text)) return 0;
  std::cerr << "The notice could not be stored in " << database << '\n';
  return 1;
}

// `games`: every stored game's record lines, oldest game first.
int ExportGames(IStorage& storage) {
  // Pages by id: each call returns at most 500 games above `after`, oldest first, and the next
  // page starts after the last id printed. Every game is written once, and only one page is held
  // in memory at a time.
  long long after = 0;
  for (;;) {
    const auto games = storage.GamesAfter(after, 500);
    // An empty page ends the export. The exit status then tells whether standard output stayed
    // writable throughout, so a closed pipe or a full disk yields 1.
    if (games.empty()) return std::cout.good() ? 0 : 1;
    for (const StoredGame& game : games) std::cout << ExportGame(game);
    after = games.back().id;
  }
}

int Admin(const std::vector<std::string>& words, Accounts& accounts, const std::string& database) {
  // `words` no longer holds the leading "admin". No command at all gives "", which falls through
  // to the usage text and exit 2.
  const std::string command = words.empty() ? "" : words[0];
  if (command == "notice") return PostNotice(words, accounts.Storage(), database);
  // The commands take exact word counts; "list extra" or "remove a b" fall through to the usage
  // text.
  if (command == "games" && words.size() == 1) return ExportGames(accounts.Storage());
  if (command == "list" && words.size() == 1) {
    for (const auto& name : accounts.Names()) std::cout << name << '\n';
    return 0;
  }
  if (command == "remove" && words.size() == 2) {
    if (accounts.Remove(words[1])) return 0;
    std::cerr << "No account named " << words[1] << '\n';
    return 1;
  }
  if ((command == "add" || command == "reset") && words.size() == 2) {
    // Names are checked only for add. Reset and remove go by the name of an existing account, and
    // an unknown name simply fails.
    if (command == "add" && (!IsValidUserName(words[1]) || IsReservedName(words[1]))) {
      std::cerr << "User names have 2 to 12 letters, digits, '_', '.' or '-' and are not a guest's\n";
      return 1;
    }
    // The password is read only after the name has passed, so a bad name fails without waiting on
    // standard input.
    const std::string password = ReadPassword();
    if (password.empty()) {
      std::cerr << "Give the password on standard input\n";
      return 1;
    }
    // Add fails only when the name is taken, and ResetPassword only when no account has it,
    // matching the two messages below.
    const bool done = command == "add" ? accounts.Add(words[1], password) : accounts.ResetPassword(words[1], password);
    if (done) return 0;
    std::cerr << (command == "add" ? "The name is taken: " : "No account named ") << words[1] << '\n';
    return 1;
  }
  std::cerr << "admin commands: list | add NAME | reset NAME | remove NAME (passwords on standard input) | notice "
               "TEXT... | games (every game's record, one round a line)\n";
  // Exit codes: 0 done, 1 the operation failed, 2 the command line was wrong.
  return 2;
}

// Each connection is a descriptor; the common soft limit of 1024 would run
// out long before the connection limit does.
void RaiseDescriptorLimit() {
  rlimit limit{};
  // Nothing is done when the limits cannot be read or the soft limit already equals the hard one.
  // Raising the soft limit up to the hard one needs no privilege; for example, 1024 of 524288
  // becomes 524288.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  const rlim_t before = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max;
  // A failed setrlimit is ignored, and the server runs with the old limit.
  if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
    LOGI("Open files limit raised from {} to {}", before, limit.rlim_cur);
  }
}

// The Server constructor listens, and may throw, before any thread starts. Signals are waited for
// on their own io_context and thread. asio runs the handler on that thread, not inside the signal
// handler, which is where Server.h allows Stop to be called.
int Serve(const ServerSettings& settings, Accounts& accounts) {
  RaiseDescriptorLimit();
  Server server(settings, accounts);
  boost::asio::io_context signals_io;
  boost::asio::signal_set signals(signals_io, SIGINT, SIGTERM);
  // Any completion stops the server; only a delivered signal logs. Because the signal_set has
  // taken over SIGINT and SIGTERM, they no longer kill the process, and Run can close every
  // connection before returning.
  signals.async_wait([&](const boost::system::error_code& error, int) {
    if (!error) LOGI("Stopping");
    server.Stop();
  });
  std::thread signal_thread([&] { signals_io.run(); });
  server.Run();
  // When Run ended for another reason, no signal may ever come, so the context is stopped to let
  // run() return. The join must finish before `signals` and `server`, which the lambdas reference,
  // go out of scope.
  signals_io.stop();
  signal_thread.join();
  return 0;
}

}  // namespace

// Order: options are parsed and checked, then logging is set up and the database is opened. An
// admin command runs on that database and exits without a certificate; only serving needs --cert
// and --key. umask comes first so that the log file and an SQLite database created later get it.
int main(int argc, char** argv) {
  // The accounts file holds password hashes and the log holds addresses:
  // neither is for other local users (this also makes the log folder 0700).
  umask(077);
  ServerSettings settings;
  std::string database = "zelvane-accounts.db";
  std::string log_level = "INFO";
  std::string log_file;
  std::string hash_cost = "interactive";
  long idle_seconds = 1800, login_seconds = 30, resume_grace = 60, list_window_ms = 50;
  std::vector<std::string> admin;

  po::options_description options(
      "zelvane-server [options] [admin list|add NAME|reset NAME|remove NAME|notice TEXT...|games]");
  options.add_options()("help", "show this text")(
      "address", po::value(&settings.address)->default_value(settings.address), "listen address")(
      "port", po::value(&settings.port)->default_value(settings.port), "listen port (0: any free port)")(
      "cert", po::value(&settings.certificate_file), "TLS certificate chain (PEM)")(
      "key", po::value(&settings.key_file), "TLS private key (PEM)")(
      "database", po::value(&database)->default_value(database), "accounts: an SQLite file, or a postgresql:// URL")(
      "cluster", po::value(&settings.cluster),
      "join the nodes on this bus, redis://HOST[:PORT] (with --database on the same PostgreSQL)")(
      "log-level", po::value(&log_level)->default_value(log_level), "NONE, FATAL, ERROR, WARN, INFO, DEBUG or VERB")(
      "log-file", po::value(&log_file), "also log to this rolling file")(
      "min-version", po::value(&settings.lobby.min_version)->default_value(settings.lobby.min_version),
      "oldest client version let in (error 201 below)")(
      "max-users", po::value(&settings.lobby.max_users)->default_value(settings.lobby.max_users), "users at most")(
      "max-rooms", po::value(&settings.lobby.max_rooms)->default_value(settings.lobby.max_rooms), "rooms at most")(
      "max-users-per-address",
      po::value(&settings.lobby.max_users_per_address)->default_value(settings.lobby.max_users_per_address),
      "users at most from one address")(
      "max-rooms-per-address",
      po::value(&settings.lobby.max_rooms_per_address)->default_value(settings.lobby.max_rooms_per_address),
      "rooms at most made from one address")(
      "max-connections", po::value(&settings.max_connections)->default_value(settings.max_connections),
      "connections at most")(
      "connections-per-address",
      po::value(&settings.connections_per_address)->default_value(settings.connections_per_address),
      "connections at most from one address")(
      "handshakes-per-address",
      po::value(&settings.handshakes_per_address)->default_value(settings.handshakes_per_address),
      "connections at most from one address still in their handshakes")(
      "send-buffer", po::value(&settings.socket_send_buffer)->default_value(settings.socket_send_buffer),
      "kernel send buffer per connection in bytes (0: the system's own)")(
      "registrations-per-hour",
      po::value(&settings.lobby.login_guard.registrations_per_hour)
          ->default_value(settings.lobby.login_guard.registrations_per_hour),
      "new accounts an hour per address (after a burst of 3)")("no-registration",
                                                               "a free name's first login does not create an account")(
      "idle-timeout", po::value(&idle_seconds)->default_value(idle_seconds),
      "seconds without any answer (the server pings halfway) before a close")(
      "login-timeout", po::value(&login_seconds)->default_value(login_seconds), "seconds to log in")(
      "resume-grace", po::value(&resume_grace)->default_value(resume_grace),
      "seconds a dropped player's seat is kept (0: never)")(
      "list-window", po::value(&list_window_ms)->default_value(list_window_ms),
      "milliseconds a change of the user and room lists may wait for newer ones (0: sent at once)")(
      "connections-per-second", po::value(&settings.connections_per_second)->default_value(2),
      "new connections a second per address (after a burst)")("connection-burst",
                                                              po::value(&settings.connection_burst)->default_value(20),
                                                              "new connections at once per address")(
      "hash-cost", po::value(&hash_cost)->default_value(hash_cost), "interactive, or minimal for tests only");
  // Every positional word goes into `admin` (-1 means no limit), so "zelvane-server --database x
  // admin add bob" gives {"admin", "add", "bob"}. The option is kept out of `options`, which alone
  // is printed as help.
  po::options_description hidden;
  hidden.add_options()("admin", po::value(&admin)->multitoken());
  po::positional_options_description positional;
  positional.add("admin", -1);
  po::options_description all;
  all.add(options).add(hidden);

  po::variables_map values;
  try {
    // An unknown option or a value of the wrong type throws and is reported with the usage text
    // and exit 2.
    po::store(po::command_line_parser(argc, argv).options(all).positional(positional).run(), values);
    // notify writes the parsed values into the variables bound above.
    po::notify(values);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n" << options;
    return 2;
  }
  if (values.count("help")) {
    std::cout << options;
    return 0;
  }
  const auto severity = SeverityNamed(log_level);
  if (!severity || (hash_cost != "interactive" && hash_cost != "minimal")) {
    std::cerr << "Unknown log level or hash cost\n" << options;
    return 2;
  }
  // File logging starts only with --log-file; the severity limit applies either way.
  if (!log_file.empty()) Tovrel::Log::Init({*severity, log_file, 10 << 20, 5, true});
  Tovrel::Log::SetMaxSeverity(*severity);
  // --no-registration takes no value, so only its presence is checked.
  settings.lobby.registration = values.count("no-registration") == 0;
  settings.idle_limit = std::chrono::seconds(idle_seconds);
  settings.lobby.login_limit = std::chrono::seconds(login_seconds);
  // The resume grace accepts 0 to 24 hours (86400 s) and the list window 0 to 1000 ms; anything
  // outside is a usage error with exit 2.
  if (resume_grace < 0 || resume_grace > 24 * 3600) {
    std::cerr << "--resume-grace takes 0 to 86400 seconds\n";
    return 2;
  }
  settings.lobby.resume_grace = std::chrono::seconds(resume_grace);
  if (list_window_ms < 0 || list_window_ms > 1000) {
    std::cerr << "--list-window takes 0 to 1000 milliseconds\n";
    return 2;
  }
  settings.lobby.list_window = std::chrono::milliseconds(list_window_ms);

  try {
    // Opening runs the schema migrations and may throw StorageError (unreachable database, or a
    // newer schema). It is caught below, logged, and exits with 1, for admin commands as well as
    // for serving.
    Accounts accounts(database, hash_cost == "minimal" ? HashCost::Minimal() : HashCost::Interactive());
    if (!admin.empty()) {
      // The first positional word must be literally "admin"; Admin receives only the words after
      // it.
      if (admin[0] != "admin") {
        std::cerr << "Unknown command " << admin[0] << "\n" << options;
        return 2;
      }
      return Admin({admin.begin() + 1, admin.end()}, accounts, database);
    }
    if (settings.certificate_file.empty() || settings.key_file.empty()) {
      std::cerr << "--cert and --key are needed to serve\n";
      return 2;
    }
    // Only a serving process sends the storage's notices to users; admin runs keep the default
    // false.
    settings.notices = true;
    return Serve(settings, accounts);
  } catch (const std::exception& error) {
    LOGF("{}", error.what());
    return 1;
  }
}
