#pragma once

#include "media/library/MediaBrowserModel.h"
#include "media/library/MediaPageServices.h"
#include "media/write/DeviceMediaWriter.h"

#include <functional>
#include <memory>

namespace korvel::test {

// The device media writer with a step of the test's own at the start of each batch item, on the
// GUI thread, with the item's position from 1 (a cancel, a closing gate or a quit in the middle of
// a batch). Setting a step starts the count again.
class SteppedMediaWriter final : public DeviceMediaWriter {
public:
    using DeviceMediaWriter::DeviceMediaWriter;

    void setStep(std::function<void(int position)> step)
    {
        m_step = std::move(step);
        m_position = 0;
    }

    QCoro::Task<BatchItem> writeBatchItem(
        DeviceWriteGate* gate, BatchPhotoSource source, QString folder, QString historyFolder) override
    {
        const int position = ++m_position;
        if (m_step)
            m_step(position);
        auto writing
            = DeviceMediaWriter::writeBatchItem(gate, std::move(source), std::move(folder), std::move(historyFolder));
        co_return co_await std::move(writing);
    }

private:
    std::function<void(int)> m_step;
    int m_position = 0;
};

// The page's services with `change` made to them, handed to the page in place of its own; the
// services the page had still hear what the page reports.
inline std::unique_ptr<MediaPageServices> replaceServices(
    MediaBrowserModel& page, const std::function<void(MediaPageServices::Objects&)>& change)
{
    MediaPageServices& before = page.services();
    MediaPageServices::Objects objects = before.objects();
    change(objects);
    auto services = std::make_unique<MediaPageServices>(std::move(objects));
    QObject::connect(services.get(), &MediaPageServices::mediaAdded, &before, &MediaPageServices::mediaAdded);
    QObject::connect(
        services.get(), &MediaPageServices::syncAnimationDone, &before, &MediaPageServices::syncAnimationDone);
    page.setServices(services.get());
    return services;
}

} // namespace korvel::test
