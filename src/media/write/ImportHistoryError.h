/*
 * Carries a failed write of the import history as a value that functions can return: a code for
 * the step that failed, the path it concerned and a reason, which description() joins into one
 * line for the log.
 */
#pragma once

#include <QString>

namespace korvel {

// What of an import's record could not be written, where, and the system's reason.
struct ImportHistoryError {
    enum class Code { historyNotWritten, copyNotKept };
    Code code = Code::historyNotWritten;
    QString path;
    QString reason;

    static ImportHistoryError historyNotWritten(QString path, QString reason)
    {
        return { Code::historyNotWritten, std::move(path), std::move(reason) };
    }
    static ImportHistoryError copyNotKept(QString path, QString reason)
    {
        return { Code::copyNotKept, std::move(path), std::move(reason) };
    }

    QString description() const
    {
        // The two-argument arg() fills both places in one pass, so a path that itself contains %2
        // is left as it is.
        return code == Code::historyNotWritten ? QStringLiteral("cannot write %1: %2").arg(path, reason)
                                               : QStringLiteral("cannot keep a copy at %1: %2").arg(path, reason);
    }
    friend bool operator==(const ImportHistoryError&, const ImportHistoryError&) = default;
};

} // namespace korvel
