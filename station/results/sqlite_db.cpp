/*
 * Wraps an SQLite connection, its transactions and its prepared statements so that they are
 * released by scope and report failures as a store_error. A statement is bound, stepped while it
 * returns true, read column by column, and reset before it is used again. Statements and
 * transactions point back to their sqlite_db, so they must end before it does.
 */
#include "station/results/sqlite_db.h"

#include "station/result_store.h"

namespace velmora::orvisto::station {

sqlite_db::sqlite_db(const std::string& path, int flags) : file(path)
{
    const int status = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (status != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails. The reason is copied before
        // the handle is closed, and the close is done here because a constructor that throws gets
        // no destructor call.
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(status);
        sqlite3_close(db);
        db = nullptr;
        throw store_error(path + ": " + reason);
    }
    // With the write-ahead log only writers wait for each other: the station for its sender,
    // or for a database browser that holds a write open.
    sqlite3_busy_timeout(db, 60000);
    sqlite3_extended_result_codes(db, 1);
}

sqlite_db::~sqlite_db()
{
    sqlite3_close(db);
}

void sqlite_db::exec(const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void sqlite_db::rollback() noexcept
{
    // The result is ignored: this runs while a transaction is being destroyed, often with an
    // exception on its way, and must not throw.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

sqlite_transaction::sqlite_transaction(sqlite_db& db) : db(db)
{
    // IMMEDIATE takes the write lock at once, so what the transaction reads cannot be changed by
    // another connection before it writes.
    db.exec("BEGIN IMMEDIATE");
}

sqlite_transaction::~sqlite_transaction()
{
    if (!done)
        db.rollback();
}

void sqlite_transaction::commit()
{
    db.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    done = true;
}

sqlite_statement sqlite_db::prepare(const std::string& sql)
{
    return sqlite_statement(*this, db, sql);
}

void sqlite_db::fail() const
{
    std::string reason = sqlite3_errmsg(db);
    // Extended codes keep the primary code in their low byte: 266, a read error, gives 10, the
    // general I/O error.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_NOTADB)
        reason = "it is not an SQLite database";
    throw store_error(file + ": " + reason);
}

sqlite_statement::sqlite_statement(const sqlite_db& db, sqlite3* handle, const std::string& sql)
    : owner(&db)
{
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        owner->fail();
}

sqlite_statement::~sqlite_statement()
{
    sqlite3_finalize(stmt);
}

sqlite_statement::sqlite_statement(sqlite_statement&& other) noexcept
    : owner(other.owner),
      stmt(other.stmt)
{
    // The moved-from statement still runs its destructor, and finalizing a null pointer does
    // nothing.
    other.stmt = nullptr;
}

sqlite_statement& sqlite_statement::bind(int index, const field& value)
{
    int status = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        status = sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        status = sqlite3_bind_double(stmt, index, *d);
    else {
        const std::string& s = std::get<std::string>(value);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the field may go before the statement is
        // stepped.
        status =
            sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (status != SQLITE_OK)
        owner->fail();
    return *this;
}

bool sqlite_statement::step()
{
    const int status = sqlite3_step(stmt);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        owner->fail();
    return false;
}

void sqlite_statement::reset()
{
    // sqlite3_reset repeats the error of the last step, which step has already thrown, so its
    // result is not looked at.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

std::int64_t sqlite_statement::integer(int column) const
{
    return sqlite3_column_int64(stmt, column);
}

std::string sqlite_statement::text(int column) const
{
    // The text is fetched before its size, so that the size counts the UTF-8 form. NULL gives an
    // empty string.
    const auto* bytes = sqlite3_column_text(stmt, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
}

field sqlite_statement::value(int column) const
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    // Text, blobs and NULL all come back as strings, so a NULL read here is bound again as empty
    // text.
    default:
        return text(column);
    }
}

int sqlite_statement::columns() const
{
    return sqlite3_column_count(stmt);
}

}  // namespace velmora::orvisto::station
