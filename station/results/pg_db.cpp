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

const char* const keywords[] = {"dbname", "connect_timeout", "application_name", nullptr};

std::vector<const char*> values_for(const std::string& target)
{
    return {target.c_str(), "10", "orvisto-check", nullptr};
}

}  // namespace

// A password written into the target would end up in the process list and shell history.
void check_server_address(const std::string& target)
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

pg_db::pg_db(const std::string& target)
{
    check_server_address(target);
    conn = PQconnectdbParams(keywords, values_for(target).data(), 1);
    if (!conn)
        throw store_error("cannot reach the results server: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string reason = trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        conn = nullptr;
        throw store_error("cannot connect to the results server: " + reason);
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

bool server_answers(const std::string& target)
{
    return PQpingParams(keywords, values_for(target).data(), 1) != PQPING_NO_RESPONSE;
}

}  // namespace velmora::orvisto::station
