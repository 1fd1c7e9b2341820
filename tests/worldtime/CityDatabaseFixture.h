/*
 * Writes a throwaway SQLite file for a test and hands out its path. The constructor creates the
 * tables, runs the caller's statements in order and closes its connection, so the code under test
 * opens a finished file. The object must outlive each use of that path, since its temporary
 * directory is deleted with it.
 */
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace korvel::test {

// A small city database written from SQL, with the tables and columns the application reads.
// No indexes: rows come back in the order they were inserted.
class CityDatabaseFile {
public:
    // Inserts give values by position, so column order matters. As an INTEGER PRIMARY KEY, id is
    // the rowid: a plain scan of cities runs in id order, even if the rows were inserted
    // otherwise.
    static inline const QStringList schema {
        QStringLiteral("CREATE TABLE cities (id INTEGER PRIMARY KEY, name_en TEXT, country TEXT, admin1 TEXT, "
                       "lat REAL, lon REAL, tz TEXT, population INTEGER)"),
        QStringLiteral("CREATE TABLE names (city_id INTEGER, lang TEXT, name TEXT, key TEXT)"),
        QStringLiteral("CREATE TABLE display (city_id INTEGER, lang TEXT, name TEXT, needs_script_convert INTEGER)"),
        QStringLiteral("CREATE TABLE city_codes (city_id INTEGER, code TEXT)"),
    };

    explicit CityDatabaseFile(const QStringList& statements, bool withSchema = true)
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        // One transaction spares a disk commit per statement, which counts when a test inserts
        // hundreds of rows.
        run(db, QStringLiteral("BEGIN"));
        if (withSchema) {
            for (const QString& sql : schema)
                run(db, sql);
        }
        for (const QString& sql : statements)
            run(db, sql);
        run(db, QStringLiteral("COMMIT"));
        sqlite3_close(db);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("cities.sqlite")); }

    // Runs more SQL on the file (a test adding many rows).
    void exec(const QStringList& statements) const
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        run(db, QStringLiteral("BEGIN"));
        for (const QString& sql : statements)
            run(db, sql);
        run(db, QStringLiteral("COMMIT"));
        sqlite3_close(db);
    }

private:
    // A failing statement is reported with its SQL and the following ones still run. SQLite
    // allocates the error text, so it is freed here; freeing null is allowed.
    static void run(sqlite3* db, const QString& sql)
    {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << sql.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }

    QTemporaryDir m_dir;
};

} // namespace korvel::test
