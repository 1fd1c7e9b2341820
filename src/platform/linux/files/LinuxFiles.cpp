// The file layer on Linux: POSIX calls and the kernel's own renameat2 flags.
#include "core/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace korvel::files {

namespace {

// Has to run directly after the failing call, because a later library call may overwrite errno.
std::error_code lastError()
{
    return { errno, std::generic_category() };
}

std::error_code errorOf(int error)
{
    return { error, std::generic_category() };
}

// For calls that return 0 on success and set errno otherwise.
std::error_code resultOf(int returned)
{
    return returned == 0 ? std::error_code() : lastError();
}

QByteArray native(const QString& path)
{
    return encodeName(path);
}

// The UTF-8 character at `at`: its length and code point; length 0 when none starts there.
std::pair<qsizetype, char32_t> utf8Character(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        return { 1, lead };
    // A lead of 0xC0 or 0xC1 could only encode values below 0x80, which already have a one-byte
    // form, so two-byte characters start at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return { 0, 0 };
    }
    if (at + length > bytes.size())
        return { 0, 0 };
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return { 0, 0 };
        // Each following byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and then
        // 0x20AC.
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Surrogates must be refused for names to survive a round trip. ED B2 80 would decode to
    // 0xDC80, the very value decodeName uses for a single byte 0x80; refused, its three bytes are
    // carried one by one.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return { 0, 0 };
    return { length, c };
}

// A byte that is not part of valid UTF-8 travels in a QString as 0xDC00 plus its value, a low
// surrogate without its high half. Such bytes are 0x80 to 0xFF, which gives this range.
constexpr char16_t firstCarriedByte = 0xDC80;
constexpr char16_t lastCarriedByte = 0xDCFF;

Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::regular;
    if (S_ISDIR(mode))
        return Kind::folder;
    if (S_ISLNK(mode))
        return Kind::link;
    return Kind::other;
}

Status statusOf(const struct stat& st)
{
    Status status;
    status.kind = kindOf(st.st_mode);
    status.size = st.st_size;
    // The mask keeps the set-user-ID, set-group-ID and sticky bits along with the nine access
    // bits.
    status.permissions = int(st.st_mode & 07777);
    status.owner = st.st_uid;
    // Milliseconds lose the finer part of the time; modifiedNs below keeps it for exact
    // comparison.
    status.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    status.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

// O_CLOEXEC is set in every case, so the descriptor does not leak into programs started later.
// O_NOFOLLOW concerns only the last part of the path; links in the folders before it are still
// followed.
int flagsOf(const OpenMode& mode)
{
    int flags = O_CLOEXEC;
    switch (mode.access) {
    case Access::read:
        flags |= O_RDONLY;
        break;
    case Access::write:
        flags |= O_WRONLY;
        break;
    case Access::readWrite:
        flags |= O_RDWR;
        break;
    }
    if (mode.create == Create::ifMissing)
        flags |= O_CREAT;
    else if (mode.create == Create::exclusive)
        flags |= O_CREAT | O_EXCL;
    if (mode.truncate)
        flags |= O_TRUNC;
    if (mode.append)
        flags |= O_APPEND;
    if (mode.links == Links::refuse)
        flags |= O_NOFOLLOW;
    return flags;
}

// Takes ownership of the descriptor. It must wrap the opening call directly, as it reads errno
// when fd is negative.
Result<Handle> handleOf(int fd)
{
    if (fd < 0)
        return std::unexpected(lastError());
    return Handle(fd);
}

int folderFlags(Links links)
{
    return O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
}

int renameat2(const QByteArray& from, const QByteArray& to, unsigned flags)
{
    // glibc 2.36 declares renameat2 but not every flag; the call itself is the kernel's.
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags));
}

// One read or write call, repeated while a signal interrupts it.
template <typename Call> Result<std::size_t> retried(const Call& call)
{
    for (;;) {
        // A result may be shorter than asked for, and 0 is passed on as success; what that means
        // is left to the caller.
        const ssize_t done = call();
        if (done >= 0)
            return std::size_t(done);
        if (errno != EINTR)
            return std::unexpected(lastError());
    }
}

// Writes with `put` until every byte is taken; a call that takes nothing is EIO.
template <typename Put> std::error_code putAll(const char* data, std::size_t size, const Put& put)
{
    while (size > 0) {
        const auto taken = retried([&] { return put(data, size); });
        if (!taken)
            return taken.error();
        // Without this test a call that keeps taking nothing would loop forever.
        if (*taken == 0)
            return errorOf(EIO);
        data += *taken;
        size -= *taken;
    }
    return {};
}

// Takes over the stream and closes it, so callers must not use it afterwards. A read error
// discards the entries found so far instead of passing off a partial list as complete.
Result<std::vector<Entry>> listStream(DIR* dir)
{
    const int fd = ::dirfd(dir);
    std::vector<Entry> found;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it has
    // to be zero before each call.
    errno = 0;
    while (const dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        Kind kind = Kind::unknown;
        switch (d->d_type) {
        case DT_REG:
            kind = Kind::regular;
            break;
        case DT_DIR:
            kind = Kind::folder;
            break;
        case DT_LNK:
            kind = Kind::link;
            break;
        // Some file systems do not report a type, so the entry is looked up without following
        // links. If that fails too, for instance because the entry has just gone, it is still
        // listed as unknown.
        case DT_UNKNOWN: {
            struct stat st { };
            if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                kind = kindOf(st.st_mode);
            break;
        }
        default:
            kind = Kind::other;
        }
        found.push_back({ name, kind });
        // The lookup above may have left an error behind, which would otherwise be taken for a
        // failed readdir at the end.
        errno = 0;
    }
    // Saved first because closedir may change errno.
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        return std::unexpected(errorOf(error));
    return found;
}

} // namespace

// An error from closing is lost here; a caller that needs it, such as after writing, calls close()
// first.
Handle::~Handle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Handle::Handle(Handle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

Handle& Handle::operator=(Handle&& other) noexcept
{
    // Without this test, moving a handle onto itself would close its own descriptor.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

// The caller now has to close the descriptor; this handle is left empty.
int Handle::release()
{
    return std::exchange(m_fd, -1);
}

std::error_code Handle::close()
{
    // The member is emptied before the call, so the destructor does not close the number again if
    // closing fails. Linux frees the number even then, and it may already belong to another file.
    return close(std::exchange(m_fd, -1));
}

std::error_code Handle::close(int descriptor)
{
    if (descriptor < 0)
        return {};
    return resultOf(::close(descriptor));
}

// Bytes that are not valid UTF-8 are kept, not replaced, so encodeName gives back the exact name:
// 61 FF becomes U+0061 U+DCFF and then 61 FF again.
QString decodeName(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto [length, c] = utf8Character(bytes, at);
        if (length == 0) {
            // Bytes below 0x80 always start a character.
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUcs4(&c, 1);
        at += length;
    }
    return text;
}

QByteArray encodeName(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0; // of the run of plain text not encoded yet
    const auto flush = [&](qsizetype to) { bytes += QStringView(text).mid(from, to - from).toUtf8(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A proper pair is stepped over whole, because its low half may lie in the carried range.
        // U+1F480 is D83D DC80, and its second unit would otherwise be written as the byte 0x80.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (u >= firstCarriedByte && u <= lastCarriedByte) {
            // The text before the carried byte must go out first to keep the order; the next run
            // then starts behind it.
            flush(i);
            bytes += static_cast<char>(u - 0xDC00);
            from = i + 1;
        }
    }
    flush(text.size());
    return bytes;
}

// For display only: with the carried bytes replaced, the result no longer leads back to the file.
// The length stays the same, as one unit replaces one.
QString shownName(const QString& text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t u = shown[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < shown.size() && QChar::isLowSurrogate(shown[i + 1].unicode()))
            ++i;
        else if (u >= firstCarriedByte && u <= lastCarriedByte)
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString Entry::text() const
{
    return decodeName(name);
}

Result<Handle> open(const QString& path, const OpenMode& mode)
{
    return handleOf(::open(native(path).constData(), flagsOf(mode), static_cast<mode_t>(mode.permissions)));
}

// The name is resolved from the open folder, so the result does not depend on that folder's path
// staying the same. An absolute name would ignore the folder.
Result<Handle> openAt(const Handle& folder, const QByteArray& name, const OpenMode& mode)
{
    return handleOf(::openat(folder.get(), name.constData(), flagsOf(mode), static_cast<mode_t>(mode.permissions)));
}

Result<Handle> openFolder(const QString& path, Links links)
{
    return handleOf(::open(native(path).constData(), folderFlags(links)));
}

Result<Handle> openFolderAt(const Handle& folder, const QByteArray& name, Links links)
{
    return handleOf(::openat(folder.get(), name.constData(), folderFlags(links)));
}

Result<std::size_t> read(int fd, char* data, std::size_t size)
{
    return retried([&] { return ::read(fd, data, size); });
}

// Leaves the descriptor's own position alone, unlike read.
Result<std::size_t> readAt(int fd, char* data, std::size_t size, std::int64_t offset)
{
    return retried([&] { return ::pread(fd, data, size, static_cast<off_t>(offset)); });
}

// On an error, part of the data may already have been written.
std::error_code writeAll(int fd, const char* data, std::size_t size)
{
    return putAll(data, size, [fd](const char* bytes, std::size_t count) { return ::write(fd, bytes, count); });
}

std::error_code writeAllAt(int fd, const char* data, std::size_t size, std::int64_t offset)
{
    // The offset is captured by reference so that it moves along with the data: if 6 of 10 bytes
    // are taken at 100, the next call writes 4 at 106. A failed call leaves it alone, so a retry
    // hits the same place.
    return putAll(data, size, [fd, &offset](const char* bytes, std::size_t count) {
        const ssize_t put = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
        if (put > 0)
            offset += put;
        return put;
    });
}

std::error_code truncate(int fd, std::int64_t length)
{
    return resultOf(::ftruncate(fd, static_cast<off_t>(length)));
}

std::error_code setPermissions(int fd, int permissions)
{
    return resultOf(::fchmod(fd, static_cast<mode_t>(permissions)));
}

// Reads the source from its start whatever its position, since the offset is passed explicitly,
// and writes at the target's current position.
std::error_code copy(int from, int to)
{
    // sendfile copies from page cache to page cache, across file systems too; where the kernel
    // cannot, the bytes go through a buffer.
    off_t offset = 0;
    for (;;) {
        // The kernel advances offset by what it copied. The size is only a limit per call; the
        // loop goes on until 0 marks the end of the source.
        const ssize_t n = ::sendfile(to, from, &offset, 1 << 30);
        if (n > 0)
            continue;
        if (n == 0)
            return {};
        if (errno == EINTR)
            continue;
        // Only a refusal before the first byte means that sendfile does not suit these files. Once
        // something has been copied, the same codes are reported as errors.
        if (offset == 0 && (errno == EINVAL || errno == ENOSYS))
            break;
        return lastError();
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const auto got = readAt(from, buffer.data(), buffer.size(), offset);
        if (!got)
            return got.error();
        if (*got == 0)
            return {};
        if (const auto error = writeAll(to, buffer.data(), *got))
            return error;
        offset += static_cast<off_t>(*got);
    }
}

// A cancelled copy returns ECANCELED and leaves what was written so far to the caller. The block
// size must be above zero, because a transfer of nothing reads as the end of the source.
std::error_code copy(int from, int to, const std::function<bool()>& stop, std::size_t block)
{
    // The source's size says whether another block follows: stop is asked only between two blocks.
    struct stat st { };
    if (::fstat(from, &st) != 0)
        return lastError();
    off_t offset = 0;
    bool kernelCopies = true;
    std::vector<char> buffer;
    for (;;) {
        // With 10 bytes in full blocks of 4, stop is asked at 4 and 8, but neither before the
        // first block nor at 10, when the copy is complete. An empty function is never called.
        if (offset > 0 && offset < st.st_size && stop && stop())
            return errorOf(ECANCELED);
        if (kernelCopies) {
            const ssize_t n = ::sendfile(to, from, &offset, block);
            if (n > 0)
                continue;
            if (n == 0)
                return {};
            if (errno == EINTR)
                continue;
            if (offset != 0 || (errno != EINVAL && errno != ENOSYS))
                return lastError();
            // The choice holds for the rest of the copy, and the buffer is allocated only once it
            // is needed. Offset is still 0, so nothing is copied twice.
            kernelCopies = false;
            buffer.resize(block);
        }
        const auto got = readAt(from, buffer.data(), buffer.size(), offset);
        if (!got)
            return got.error();
        if (*got == 0)
            return {};
        if (const auto error = writeAll(to, buffer.data(), *got))
            return error;
        offset += static_cast<off_t>(*got);
    }
}

std::error_code flush(int fd)
{
    return resultOf(::fsync(fd));
}

// Syncing a file does not by itself secure its name; after a create or rename the folder holding
// the entry has to be synced as well.
std::error_code flushFolder(const QString& path, Links links)
{
    const auto folder = openFolder(path, links);
    if (!folder)
        return folder.error();
    return flush(folder->get());
}

void flushEverything()
{
    ::sync();
}

Result<Status> status(const QString& path, Links links)
{
    struct stat st { };
    const QByteArray name = native(path);
    // With links refused, a link is described itself instead of what it points to, and a dangling
    // one still gives a status.
    if ((links == Links::refuse ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st)) != 0)
        return std::unexpected(lastError());
    return statusOf(st);
}

Result<Status> status(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return std::unexpected(lastError());
    return statusOf(st);
}

Result<Status> statusAt(const Handle& folder, const QByteArray& name, Links links)
{
    struct stat st { };
    if (::fstatat(folder.get(), name.constData(), &st, links == Links::refuse ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return std::unexpected(lastError());
    return statusOf(st);
}

unsigned effectiveUser()
{
    return ::geteuid();
}

Result<std::vector<Entry>> list(const QString& folder)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir)
        return std::unexpected(lastError());
    return listStream(dir);
}

// The duplicate and the caller's handle share one position, so listing also moves the handle's.
Result<std::vector<Entry>> list(const Handle& folder)
{
    // The stream owns the descriptor it reads; the caller's handle stays open.
    const int listing = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return std::unexpected(lastError());
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        // Taken before close, which may overwrite errno.
        const auto error = lastError();
        ::close(listing);
        return std::unexpected(error);
    }
    // A duplicate shares the reading position: start from the top whatever was read before.
    ::rewinddir(dir);
    return listStream(dir);
}

// An existing target file is replaced in one step.
std::error_code rename(const QString& from, const QString& to)
{
    return resultOf(::rename(native(from).constData(), native(to).constData()));
}

// The kernel checks and renames in one step and gives EEXIST for a taken name. Where the file
// system lacks the flag this fails; renameNoReplaceLooking has a fallback for that.
std::error_code renameNoReplace(const QString& from, const QString& to)
{
    return resultOf(renameat2(native(from), native(to), RENAME_NOREPLACE));
}

std::error_code renameNoReplaceLooking(const QString& from, const QString& to)
{
    const QByteArray a = native(from);
    const QByteArray b = native(to);
    if (renameat2(a, b, RENAME_NOREPLACE) == 0)
        return {};
    // These two codes can mean that the kernel or file system lacks the flag; other errors, EEXIST
    // among them, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    struct stat st { };
    // lstat makes a dangling link count as a taken name. This check and the rename below are two
    // steps, not one atomic one.
    if (::lstat(b.constData(), &st) == 0)
        return errorOf(EEXIST);
    return resultOf(::rename(a.constData(), b.constData()));
}

// Both names must exist; they trade places in one step, so neither is missing in between.
std::error_code exchange(const QString& a, const QString& b)
{
    return resultOf(renameat2(native(a), native(b), RENAME_EXCHANGE));
}

std::error_code renameAt(const Handle& folder, const QByteArray& from, const QByteArray& to)
{
    return resultOf(::renameat(folder.get(), from.constData(), folder.get(), to.constData()));
}

// The counterpart of renameNoReplaceLooking inside one open folder, with the same fallback.
std::error_code renameNoReplaceAt(const Handle& folder, const QByteArray& from, const QByteArray& to)
{
    const int fd = folder.get();
    if (::syscall(SYS_renameat2, fd, from.constData(), fd, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    struct stat st { };
    if (::fstatat(fd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return errorOf(EEXIST);
    return resultOf(::renameat(fd, from.constData(), fd, to.constData()));
}

// Removes a link itself, not its target, and refuses folders, which need removeFolder.
std::error_code remove(const QString& path)
{
    return resultOf(::unlink(native(path).constData()));
}

std::error_code removeAt(const Handle& folder, const QByteArray& name)
{
    return resultOf(::unlinkat(folder.get(), name.constData(), 0));
}

// Succeeds only for an empty folder.
std::error_code removeFolder(const QString& path)
{
    return resultOf(::rmdir(native(path).constData()));
}

std::error_code removeFolderAt(const Handle& folder, const QByteArray& name)
{
    return resultOf(::unlinkat(folder.get(), name.constData(), AT_REMOVEDIR));
}

// Creates the last part of the path only, and the process's umask may take bits away from the
// permissions.
std::error_code makeFolder(const QString& path, int permissions)
{
    return resultOf(::mkdir(native(path).constData(), static_cast<mode_t>(permissions)));
}

std::error_code makeFolderAt(const Handle& folder, const QByteArray& name, int permissions)
{
    return resultOf(::mkdirat(folder.get(), name.constData(), static_cast<mode_t>(permissions)));
}

// Follows a link to its target; the umask plays no part here.
std::error_code setPermissions(const QString& path, int permissions)
{
    return resultOf(::chmod(native(path).constData(), static_cast<mode_t>(permissions)));
}

namespace {

std::error_code setModificationTimeIn(int folder, const char* name, const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = ms / 1000;
    times[1].tv_nsec = long(ms % 1000) * 1000000;
    // Division rounds toward zero, but the nanoseconds must not be negative. For -1500 ms it gives
    // -1 s and -500000000 ns, which becomes -2 s and 500000000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000;
    }
    return resultOf(::utimensat(folder, name, times, AT_SYMLINK_NOFOLLOW));
}

} // namespace

std::error_code setModificationTime(const QString& path, const QDateTime& time)
{
    return setModificationTimeIn(AT_FDCWD, native(path).constData(), time);
}

std::error_code setModificationTimeAt(const Handle& folder, const QByteArray& name, const QDateTime& time)
{
    return setModificationTimeIn(folder.get(), name.constData(), time);
}

Result<UniqueFile> createUnique(const QString& folder, const QString& prefix, const QString& suffix)
{
    const QByteArray tail = native(suffix);
    QByteArray name = native(folder) + '/' + native(prefix) + "XXXXXX" + tail;
    // The call fills in the six X's within the buffer, and the suffix length tells it where they
    // end: 4 for a suffix of ".txt". The length is that of the encoded bytes, not of the QString.
    const int fd = ::mkostemps(name.data(), int(tail.size()), O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(lastError());
    return UniqueFile { Handle(fd), decodeName(name) };
}

Result<QString> createUniqueFolder(const QString& folder, const QString& prefix)
{
    QByteArray name = native(folder) + '/' + native(prefix) + "XXXXXX";
    // The new folder is open to its owner only, and its final name replaces the pattern in the
    // buffer.
    if (!::mkdtemp(name.data()))
        return std::unexpected(lastError());
    return decodeName(name);
}

Result<Handle> createAnonymous(const QString& folder)
{
    const QByteArray path = native(folder);
    // The file has no name and vanishes when its last descriptor closes. O_EXCL is left out
    // because it would forbid naming the file later, as linkInPlace does.
    int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // The codes seen where O_TMPFILE is not supported. A named file is then created and its name
    // removed at once, while the descriptor keeps working.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray name = path + "/spool-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    return handleOf(fd);
}

std::error_code linkInPlace(const Handle& anonymous, const QString& path)
{
    // linkat with AT_EMPTY_PATH needs a capability; the descriptor's entry in /proc does not.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(anonymous.get());
    // Following the link reaches the open file; otherwise the /proc entry itself would be linked.
    // A taken path is not replaced but gives EEXIST, and the path must be on the file's own file
    // system.
    return resultOf(::linkat(AT_FDCWD, self.constData(), AT_FDCWD, native(path).constData(), AT_SYMLINK_FOLLOW));
}

} // namespace korvel::files
