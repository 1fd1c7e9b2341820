#pragma once

#include "device/usb/VolumeEraser.h"

#include "core/Sleep.h"

#include <QStringList>

#include <deque>

namespace korvel::test {

// An eraser whose steps answer from a script; each step can be held open on the clock.
class FakeVolumeEraser final : public VolumeEraser {
public:
    std::expected<Target, FormatError> disk = Target { QStringLiteral("disk"), QStringLiteral("volume") };
    std::expected<QString, FormatError> erased = QStringLiteral("new-volume");
    // Answers of the successive looks for the new volume; none once the script runs out.
    std::deque<std::optional<QString>> looks;
    Nanos eraseTakes { 0 };

    QStringList calls;

protected:
    QCoro::Task<std::expected<Target, FormatError>> diskOfVolume(QString mountPoint) override
    {
        calls << QStringLiteral("disk ") + mountPoint;
        co_return disk;
    }
    QCoro::Task<std::expected<QString, FormatError>> eraseDisk(Target target) override
    {
        calls << QStringLiteral("erase ") + target.disk;
        if (eraseTakes > Nanos(0))
            co_await sleepFor(eraseTakes);
        co_return erased;
    }
    QCoro::Task<std::optional<QString>> mountedRoot(QString volume) override
    {
        calls << QStringLiteral("look ") + volume;
        std::optional<QString> answer;
        if (!looks.empty()) {
            answer = looks.front();
            looks.pop_front();
        }
        co_return answer;
    }
};

} // namespace korvel::test
