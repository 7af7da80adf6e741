#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "station/results/field.h"

namespace velmora::orvisto::station {

class sqlite_statement;

// One open SQLite file. Every failure becomes a store_error "FILE: reason".
class sqlite_db {
public:
    sqlite_db(const std::string& path, int flags);
    ~sqlite_db();
    sqlite_db(const sqlite_db&) = delete;
    sqlite_db& operator=(const sqlite_db&) = delete;

    void exec(const std::string& sql);
    sqlite_statement prepare(const std::string& sql);
    // Throws a store_error of the file and SQLite's last error.
    [[noreturn]] void fail() const;
    const std::string& path() const { return file; }
    void rollback() noexcept;

private:
    std::string file;
    sqlite3* db = nullptr;
};

// BEGIN IMMEDIATE; rolled back unless committed.
class sqlite_transaction {
public:
    explicit sqlite_transaction(sqlite_db& db);
    ~sqlite_transaction();
    sqlite_transaction(const sqlite_transaction&) = delete;
    sqlite_transaction& operator=(const sqlite_transaction&) = delete;
    void commit();

private:
    sqlite_db& db;
    bool done = false;
};

class sqlite_statement {
public:
    sqlite_statement(const sqlite_db& db, sqlite3* handle, const std::string& sql);
    ~sqlite_statement();
    sqlite_statement(sqlite_statement&& other) noexcept;
    sqlite_statement(const sqlite_statement&) = delete;
    sqlite_statement& operator=(const sqlite_statement&) = delete;
    sqlite_statement& operator=(sqlite_statement&&) = delete;

    // 1-based, as SQLite counts parameters.
    sqlite_statement& bind(int index, const field& value);
    // True while there is a row to read.
    bool step();
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    field value(int column) const;
    int columns() const;

private:
    const sqlite_db* owner;
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace velmora::orvisto::station
