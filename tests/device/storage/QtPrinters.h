#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString and QStringList values in gtest failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{\n";
    for (const auto& s : list)
        *os << "  \"" << s.toStdString() << "\"\n";
    *os << "}";
}
