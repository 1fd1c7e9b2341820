#pragma once

#include <QLocale>
#include <QString>

namespace korvel {

// Byte counts for people, in decimal megabytes and gigabytes only (1 MB = 1,000,000 bytes), the
// way file sizes are shown: one fraction digit for megabytes, two for gigabytes, trailing zeros
// left out ("640.2 MB", "1.5 GB", "64 GB"). Counts that round to 1,000 MB or more are shown in
// gigabytes.
class ByteCountFormatter {
public:
    explicit ByteCountFormatter(QLocale locale = QLocale());

    // The one formatter of the sidebar, made on first use with the interface's locale.
    static const ByteCountFormatter& shared();

    QString string(qint64 bytes) const;

private:
    QString number(double value, int fractionDigits) const;

    QLocale m_locale;
};

} // namespace korvel
