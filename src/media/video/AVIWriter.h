#pragma once

#include "core/VolumeBlocks.h"
#include "device/gate/FilePlacement.h"
#include "device/gate/WriteGate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace korvel {

// Sound for an AVI file: interleaved little-endian PCM cut into one chunk per video frame.
struct AVIAudio {
    int channels = 0;
    double sampleRate = 0;
    int bitsPerSample = 16;
    std::vector<QByteArray> chunks;
};

// Inputs that do not fit the file's header fields (or an fps of 0); refused before any write.
struct AVILayoutError {
    QString field;

    QString description() const;
    friend bool operator==(const AVILayoutError&, const AVILayoutError&) = default;
};

// A failure of the file system while writing the file.
struct FileWriteError {
    int errorNumber = 0;
    QString path;

    QString description() const;
    friend bool operator==(const FileWriteError&, const FileWriteError&) = default;
};

// What writing an AVI file fails with: inputs the format cannot hold, the write gate's refusal,
// or the file system.
class AVIWriteError {
public:
    AVIWriteError(AVILayoutError error)
        : m_error(std::move(error))
    {
    }
    AVIWriteError(WriteGate::Closed error)
        : m_error(error)
    {
    }
    AVIWriteError(FileWriteError error)
        : m_error(std::move(error))
    {
    }

    const AVILayoutError* layout() const { return std::get_if<AVILayoutError>(&m_error); }
    bool isGateClosed() const { return std::holds_alternative<WriteGate::Closed>(m_error); }
    const FileWriteError* file() const { return std::get_if<FileWriteError>(&m_error); }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const AVIWriteError&, const AVIWriteError&) = default;

private:
    std::variant<AVILayoutError, WriteGate::Closed, FileWriteError> m_error;
};

// The frames or sound chunks of a file: the sizes are known before the file is laid out, the
// bytes are fetched in order while it is written, so they may live on disk instead of in memory.
class AVIChunkSource {
public:
    virtual ~AVIChunkSource() = default;
    virtual std::size_t count() const = 0;
    virtual std::uint64_t size(std::size_t index) const = 0;
    // The bytes of chunk `index`; `scratch` may be used to hold them.
    virtual std::expected<std::span<const char>, FileWriteError> bytes(
        std::size_t index, std::vector<char>& scratch) const = 0;
};

// Chunks held in memory.
class AVIMemoryChunks final : public AVIChunkSource {
public:
    explicit AVIMemoryChunks(const std::vector<QByteArray>& chunks)
        : m_chunks(chunks)
    {
    }
    std::size_t count() const override { return m_chunks.size(); }
    std::uint64_t size(std::size_t i) const override { return static_cast<std::uint64_t>(m_chunks[i].size()); }
    std::expected<std::span<const char>, FileWriteError> bytes(std::size_t i, std::vector<char>&) const override
    {
        return std::span<const char>(m_chunks[i].constData(), static_cast<std::size_t>(m_chunks[i].size()));
    }

private:
    const std::vector<QByteArray>& m_chunks;
};

struct AVIAudioFormat {
    int channels = 0;
    double sampleRate = 0;
    int bitsPerSample = 16;
};

// Everything one AVI file is made of.
struct AVIContent {
    const AVIChunkSource& frames;
    int fps = 0;
    int width = 0;
    int height = 0;
    std::optional<AVIAudioFormat> audio;
    const AVIChunkSource* audioChunks = nullptr; // set together with audio
};

// Writes an MJPEG AVI file (RIFF, AVI 1.0 with an idx1 index) with one JPEG picture per frame and
// optional 16-bit PCM sound. The file is laid out and checked first, then written through the
// device write gate in one bracket: to a hidden temporary file beside the destination, flushed to
// the medium and renamed over the destination, so that a failure leaves an older file as it was.
std::expected<void, AVIWriteError> writeAVI(const std::vector<QByteArray>& frames, int fps, int width, int height,
    const std::optional<AVIAudio>& audio, const QString& destination, WriteGate& gate);

std::expected<void, AVIWriteError> writeAVI(const AVIContent& content, const QString& destination, WriteGate& gate);

// The same with the file placed as `placement` says (a new file under the next free name, or a
// replacement carrying the old file's date). Returns the path the file was placed at. A volume
// whose space `spaceLeft` tells refuses a file larger than that space as a full volume would.
std::expected<QString, AVIWriteError> writeAVI(const AVIContent& content, const QString& destination,
    const FilePlacement& placement, WriteGate& gate, const VolumeSpaceLeft& spaceLeft = {});

} // namespace korvel
