#pragma once
// The archive's tables, the same on SQLite and PostgreSQL but for the
// spelling of a few types and of the reference index, and the migrations
// that bring an archive of any earlier version up to the current one.

#include <QStringList>
#include <vector>

enum class SqlDialect { Sqlite, Postgresql };

struct SchemaMigration {
    int version; // the version the archive has after it
    QStringList statements;
};

// Every migration from an empty database on, oldest first.
std::vector<SchemaMigration> schemaMigrations(SqlDialect dialect);
// The version of the newest migration.
int currentSchemaVersion();
