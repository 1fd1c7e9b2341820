#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

// The file system as every subsystem reaches it: paths are QStrings (see encodeName), a name
// inside an open folder is its raw bytes, and every failure is the system's own error number as a
// std::error_code of the generic category, so callers can compare it with std::errc and log its
// text. The platform layer implements it.
namespace korvel::files {

// A name's bytes as a QString and back. UTF-8, where each byte that is not part of a UTF-8
// character stands as one of U+DC80 to U+DCFF, which no UTF-8 text holds: every name a volume
// has comes back to its own bytes, and two names that differ in bytes differ as texts. Every call
// below that takes a path encodes it so; for a UTF-8 name this is QFile::encodeName.
QString decodeName(const QByteArray& bytes);
QByteArray encodeName(const QString& text);
// The text as it is shown: each byte that stands for itself as U+FFFD.
QString shownName(const QString& text);

template <typename T> using Result = std::expected<T, std::error_code>;

// An open file or folder; closes its descriptor when it goes. A descriptor a library hands out
// (QFile::handle()) stays with its owner: the read and write calls below take a plain descriptor.
class Handle {
public:
    Handle() = default;
    explicit Handle(int descriptor)
        : m_fd(descriptor)
    {
    }
    ~Handle();
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Hands the descriptor to the caller, who closes it.
    int release();
    // Closes now, reporting what the close reported (a write's late failure on some file systems).
    std::error_code close();
    // Closes a descriptor that was handed out with release().
    static std::error_code close(int descriptor);

private:
    int m_fd = -1;
};

enum class Kind { regular, folder, link, other, unknown };
enum class Links { follow, refuse };
enum class Access { read, write, readWrite };
enum class Create { no, ifMissing, exclusive };

struct OpenMode {
    Access access = Access::read;
    Create create = Create::no;
    bool truncate = false;
    bool append = false;
    // refuse: a link in the last place of the path is not followed (ELOOP), nor one planted there.
    Links links = Links::follow;
    int permissions = 0666; // of a file made here, less the umask

    // For writing, made anew or emptied; never through a link.
    static constexpr OpenMode replacing(int permissions)
    {
        return { .access = Access::write,
            .create = Create::ifMissing,
            .truncate = true,
            .links = Links::refuse,
            .permissions = permissions };
    }
    // For writing a file that must not exist yet (EEXIST, also for a link in its place).
    static constexpr OpenMode newFile(int permissions)
    {
        return {
            .access = Access::write, .create = Create::exclusive, .links = Links::refuse, .permissions = permissions
        };
    }
};

struct Status {
    Kind kind = Kind::unknown;
    std::int64_t size = 0;
    int permissions = 0; // the mode's low twelve bits
    unsigned owner = 0;
    QDateTime modified;
    std::int64_t modifiedNs = 0; // since the epoch, for orders finer than a millisecond
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

struct Entry {
    QByteArray name;
    // Read from the listing, else from the entry itself without following it; unknown when
    // neither tells.
    Kind kind = Kind::unknown;
    // The name as decodeName gives it.
    QString text() const;
};

// A file made under a name nobody else had.
struct UniqueFile {
    Handle handle;
    QString path;
};

// Opening
Result<Handle> open(const QString& path, const OpenMode& mode = {});
Result<Handle> openAt(const Handle& folder, const QByteArray& name, const OpenMode& mode = {});
// For listing, flushing and names relative to the folder.
Result<Handle> openFolder(const QString& path, Links links = Links::follow);
Result<Handle> openFolderAt(const Handle& folder, const QByteArray& name, Links links = Links::refuse);

// The process's standard output, for the log.
inline constexpr int standardOutput = 1;

// Reading and writing a descriptor; interrupted calls are retried.
Result<std::size_t> read(int fd, char* data, std::size_t size);
Result<std::size_t> readAt(int fd, char* data, std::size_t size, std::int64_t offset);
// Until every byte is written; a write that takes nothing is EIO.
std::error_code writeAll(int fd, const char* data, std::size_t size);
std::error_code writeAllAt(int fd, const char* data, std::size_t size, std::int64_t offset);
std::error_code truncate(int fd, std::int64_t length);
std::error_code setPermissions(int fd, int permissions);
// Copies what `from` holds from its start onwards to `to`, kernel to kernel where it can.
std::error_code copy(int from, int to);
// As copy(), `block` bytes at a time: stop is asked between two blocks (not before the first nor
// after the last), and once it answers true the copy ends there with ECANCELED.
std::error_code copy(int from, int to, const std::function<bool()>& stop, std::size_t block);

// Durability: a file's bytes, a folder's names, or every file system at once.
std::error_code flush(int fd);
std::error_code flushFolder(const QString& path, Links links = Links::follow);
void flushEverything();

// What a path or a name is.
Result<Status> status(const QString& path, Links links = Links::follow);
Result<Status> status(int fd);
Result<Status> statusAt(const Handle& folder, const QByteArray& name, Links links = Links::refuse);
// The user whose rights the process has, to compare with Status::owner.
unsigned effectiveUser();

// The entries directly inside a folder, without "." and "..", in the file system's order.
Result<std::vector<Entry>> list(const QString& folder);
Result<std::vector<Entry>> list(const Handle& folder);

// Names
std::error_code rename(const QString& from, const QString& to);
// EEXIST when `to` is taken, whatever it is. A file system that cannot refuse by itself reports
// EINVAL; see renameNoReplaceLooking.
std::error_code renameNoReplace(const QString& from, const QString& to);
// As renameNoReplace; where the file system cannot refuse by itself, `to` is looked at first. Only
// for folders where nobody else makes names meanwhile.
std::error_code renameNoReplaceLooking(const QString& from, const QString& to);
// Swaps the two names in one step; both must exist.
std::error_code exchange(const QString& a, const QString& b);
// Renames inside one open folder; neither name is looked up through a link.
std::error_code renameAt(const Handle& folder, const QByteArray& from, const QByteArray& to);
// As renameNoReplaceLooking, inside one open folder.
std::error_code renameNoReplaceAt(const Handle& folder, const QByteArray& from, const QByteArray& to);
std::error_code remove(const QString& path);
std::error_code removeAt(const Handle& folder, const QByteArray& name);
std::error_code removeFolder(const QString& path);
std::error_code removeFolderAt(const Handle& folder, const QByteArray& name);
std::error_code makeFolder(const QString& path, int permissions = 0777);
std::error_code makeFolderAt(const Handle& folder, const QByteArray& name, int permissions = 0777);
std::error_code setPermissions(const QString& path, int permissions);
// Dates the path itself (a link is not followed); the access time is left alone.
std::error_code setModificationTime(const QString& path, const QDateTime& time);
std::error_code setModificationTimeAt(const Handle& folder, const QByteArray& name, const QDateTime& time);

// Temporary files
// `folder`/`prefix` + six random characters + `suffix`, made exclusively, mode 0600.
Result<UniqueFile> createUnique(const QString& folder, const QString& prefix, const QString& suffix = {});
// A folder `folder`/`prefix` + six random characters, mode 0700.
Result<QString> createUniqueFolder(const QString& folder, const QString& prefix);
// A nameless file in `folder`, read-write, gone when its last descriptor closes. Where the file
// system has no nameless files, a unique name removed at once.
Result<Handle> createAnonymous(const QString& folder);
// Gives a nameless file from createAnonymous the name `path`, never replacing one (EEXIST).
std::error_code linkInPlace(const Handle& anonymous, const QString& path);

} // namespace korvel::files
