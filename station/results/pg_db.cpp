#include "station/results/pg_db.h"

#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

std::string trimmed(std::string message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// A password written into the target would end up in the process list and shell history.
void refuse_password(const std::string& target)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(target.c_str(), &error);
    if (!options) {
        const std::string reason = error ? trimmed(error) : "out of memory";
        PQfreemem(error);
        throw store_error("the results server's address is not valid: " + reason);
    }
    bool has_password = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            has_password = true;
    PQconninfoFree(options);
    if (has_password)
        throw store_error(
            "the results server's address holds a password: put it in the password file "
            "(~/.pgpass or PGPASSFILE) instead");
}

}  // namespace

pg_db::pg_db(const std::string& target)
{
    refuse_password(target);
    const char* const keywords[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* const values[] = {target.c_str(), "10", "orvisto-check", nullptr};
    conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw store_error("cannot reach the results server: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string reason = trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        conn = nullptr;
        throw store_error("cannot log in to the results server: " + reason);
    }
    exec("SET client_min_messages = warning");
}

pg_db::~pg_db()
{
    PQfinish(conn);
}

pg_result pg_db::exec(const std::string& sql, const std::vector<field>& parameters)
{
    std::vector<std::string> texts;
    texts.reserve(parameters.size());
    for (const auto& p : parameters)
        texts.push_back(field_text(p));
    std::vector<const char*> values;
    for (const auto& t : texts)
        values.push_back(t.c_str());
    // Only the plain form takes several statements at once.
    pg_result result(values.empty()
                         ? PQexec(conn, sql.c_str())
                         : PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw store_error("the results server: " + trimmed(PQerrorMessage(conn)));
    return result;
}

bool is_server_target(const std::string& target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
           target.rfind("service=", 0) == 0;
}

}  // namespace velmora::orvisto::station
