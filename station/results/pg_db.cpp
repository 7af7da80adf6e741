/*
 * Talks to PostgreSQL through libpq's non-blocking calls, so that a deadline or a stop flag can
 * end a wait. The constructor checks the address, starts the connection and polls it to the end of
 * the login; exec then sends a statement, flushes it and collects the results. Both wait for the
 * socket in wait, which throws on a stop or a passed deadline. An exec that threw may leave an
 * answer outstanding, so the connection is to be dropped after it, not used again.
 */
#include "station/results/pg_db.h"

#include <algorithm>
#include <regex>

#include "station/results/password_file.h"
#include "station/results/socket_wait.h"

namespace velmora::orvisto::station {
namespace {

using clock = std::chrono::steady_clock;

// The message as a technician reads it: its first lines, without the server's source
// location that verbose messages end with.
std::string readable(std::string message)
{
    if (const auto location = message.find("\nLOCATION:"); location != std::string::npos)
        message.erase(location);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Verbose messages carry the server's code after their severity ("FATAL:  28P01: ...").
std::string sqlstate_in(const std::string& message)
{
    // In "FATAL:  28P01: ..." the colon and spaces before and the colon after frame the code,
    // giving 28P01. A text without such a code gives an empty string, which worth_waiting takes
    // for a server that is away.
    static const std::regex code(R"(:\s+([0-9A-Z]{5}):\s)");
    std::smatch found;
    return std::regex_search(message, found, code) ? found[1].str() : std::string();
}

// Every connection: no call hangs on a dead peer, whatever the operating system's defaults.
const char* const keywords[] = {"dbname",           "connect_timeout",  "application_name",
                                "keepalives",       "keepalives_idle",  "keepalives_interval",
                                "keepalives_count", "tcp_user_timeout", nullptr};

// Paired with keywords by position, so both lists change together. The target stands first as
// dbname and is expanded by libpq; the settings after it win over the same ones in the target. A
// silent peer is given up after about 10 + 3 * 5 = 25 seconds of keepalives.
std::vector<const char*> values_for(const std::string& target)
{
    return {target.c_str(), "10", "orvisto-check", "1", "10", "5", "3", "20000", nullptr};
}

}  // namespace

// A password written into the target would end up in the process list and shell history.
void check_server_address(const std::string& target)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(target.c_str(), &error);
    if (!options) {
        // libpq's own message is dropped unread, because it can quote parts of the address.
        PQfreemem(error);
        throw store_error(
            "the results server's address is not valid: give a postgresql:// address, "
            "key=value settings or service=NAME");
    }
    bool has_password = false;
    // The parser brings URIs and key=value strings into the same option list, which ends at a null
    // keyword, so a password is found in either form. An empty one counts as none.
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            has_password = true;
    PQconninfoFree(options);
    if (has_password)
        throw store_error(
            std::string("the results server's address holds a password: put it in the password "
                        "file (") +
            password_file_place() + ") instead");
}

pg_db::pg_db(const std::string& target, const pg_limits& limits) : limits(limits)
{
    check_server_address(target);
    conn = PQconnectStartParams(keywords, values_for(target).data(), 1);
    if (!conn)
        throw pg_error("cannot reach the results server: out of memory", "");
    // The destructor does not run for a constructor that throws, so the connection has to be
    // released here.
    try {
        connect(clock::now() + limits.connect);
        exec("SET client_min_messages = warning");
    } catch (...) {
        PQfinish(conn);
        throw;
    }
}

pg_db::~pg_db()
{
    PQfinish(conn);
}

void pg_db::connect(clock::time_point deadline)
{
    // During the login there is no PGresult to ask for the code, so it has to stand in the message
    // text, where sqlstate_in finds it. Once connected, exec's results carry it and the messages
    // can be short again.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    if (PQstatus(conn) == CONNECTION_BAD)
        throw failure("cannot connect to the results server");
    // libpq wants the first wait to be for writing, before PQconnectPoll is called at all; hence
    // the starting state.
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING; state != PGRES_POLLING_OK;
         state = PQconnectPoll(conn)) {
        if (state == PGRES_POLLING_FAILED)
            throw failure("cannot connect to the results server");
        wait(state == PGRES_POLLING_WRITING ? socket_writable : socket_readable, deadline);
    }
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    // From here on PQflush returns instead of blocking when the socket's buffer is full, which
    // exec's sending loop relies on.
    if (PQsetnonblocking(conn, 1) != 0)
        throw failure("cannot talk to the results server");
}

// Waits in slices of at most 100 ms for the socket, so that a stop is seen at once.
int pg_db::wait(int wanted, clock::time_point deadline) const
{
    using std::chrono::milliseconds;
    for (;;) {
        if (limits.stop && limits.stop->load())
            throw pg_error("the results server's answer was not awaited: stopping", "");
        // Cut to whole milliseconds, so less than one left counts as too late, and poll does not
        // get a negative time, which would wait without end. With 250 ms left and a silent server
        // the slices are about 100, 100 and 50 ms.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - clock::now());
        if (left <= milliseconds(0))
            throw pg_error("the results server did not answer in time", "");
        // The socket is asked for anew in each round, since libpq may change it while connecting.
        const int ready =
            wait_for_socket(PQsocket(conn), wanted, std::min(left, milliseconds(100)));
        if (ready > 0)
            return ready;
        if (ready < 0)
            throw pg_error("cannot wait for the results server", "");
    }
}

pg_error pg_db::failure(const std::string& what, const PGresult* result) const
{
    const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    // A result names its code itself; without one, the connection's message is searched for it.
    const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return pg_error(what + ": " + readable(message), code ? code : sqlstate_in(message));
}

pg_result pg_db::exec(const std::string& sql, const std::vector<field>& parameters)
{
    std::vector<std::string> texts;
    texts.reserve(parameters.size());
    for (const auto& p : parameters)
        texts.push_back(field_text(p));
    // These pointers lead into texts, which must stay alive and unchanged until the query is
    // handed to libpq.
    std::vector<const char*> values;
    for (const auto& t : texts)
        values.push_back(t.c_str());
    // Only the plain form takes several statements at once.
    const int sent = values.empty()
                         ? PQsendQuery(conn, sql.c_str())
                         : PQsendQueryParams(conn, sql.c_str(), static_cast<int>(values.size()),
                                             nullptr, values.data(), nullptr, nullptr, 0);
    if (!sent)
        throw failure("the results server");
    // One deadline covers the sending and the whole answer, however many statements sql holds.
    const auto deadline = clock::now() + limits.statement;
    // PQflush gives 0 when everything is out, 1 when some is left and -1 on failure. Without
    // reading in between, both sides could wait on full buffers.
    for (int flushed; (flushed = PQflush(conn)) != 0;) {
        // The server may answer while the query is still going out: take its answer in.
        if (flushed < 0 || ((wait(socket_readable | socket_writable, deadline) & socket_readable) &&
                            !PQconsumeInput(conn)))
            throw failure("the results server");
    }
    // The results are read until PQgetResult gives null, even after an error, because libpq takes
    // no new query before that. The first error is kept and decides the outcome; otherwise the
    // last statement's result is returned.
    pg_result last, error;
    for (;;) {
        // PQgetResult would block while libpq is busy, past the deadline and deaf to a stop.
        while (PQisBusy(conn)) {
            wait(socket_readable, deadline);
            if (!PQconsumeInput(conn))
                throw failure("the results server");
        }
        pg_result next(PQgetResult(conn));
        if (!next)
            break;
        const ExecStatusType status = PQresultStatus(next.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !error)
            error = std::move(next);
        else
            last = std::move(next);
    }
    if (error || !last)
        throw failure("the results server", error.get());
    return last;
}

}  // namespace velmora::orvisto::station
