/*
 * Replaces a file's content so that a reader sees either the old file or the complete new one.
 * writeFileChecked resolves links and creates a uniquely named hidden sibling, which the caller's
 * writer fills through CheckedStream. It then syncs, closes, checks the size on disk and renames
 * the sibling over the target. Every failure before the rename removes the temporary file and
 * leaves the target untouched. Most file calls go through FileWriteSystem, whose methods are thin
 * wrappers over the POSIX calls that set errno.
 */
#include "CheckedFileWrite.h"

#if !(JUCE_LINUX || JUCE_BSD || JUCE_MAC)
#error "The checked file write is written for POSIX systems"
#endif

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vela
{
int FileWriteSystem::create (const char* path, int permissions)
{
    // O_EXCL makes creation fail with EEXIST when the name is taken, so an existing file is never
    // opened and reused; the caller then retries under a new name.
    const int fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    // Best effort: a file that keeps the umask's mode is still a whole file.
    if (fd >= 0 && permissions >= 0)
        (void) ::fchmod (fd, (mode_t) permissions);

    return fd;
}

long FileWriteSystem::write (int fd, const void* data, size_t size) { return (long) ::write (fd, data, size); }
long long FileWriteSystem::seek (int fd, long long position) { return (long long) ::lseek (fd, (off_t) position, SEEK_SET); }
int FileWriteSystem::sync (int fd) { return ::fsync (fd); }
int FileWriteSystem::close (int fd) { return ::close (fd); }
int FileWriteSystem::rename (const char* from, const char* to) { return ::rename (from, to); }
int FileWriteSystem::remove (const char* path) { return ::unlink (path); }

long long FileWriteSystem::sizeOf (const char* path)
{
    struct stat info;
    // Returns -1 for a path that cannot be examined, which never equals a content length.
    return ::stat (path, &info) == 0 ? (long long) info.st_size : -1;
}

FileWriteSystem& FileWriteSystem::standard()
{
    static FileWriteSystem system;
    return system;
}

namespace
{
    juce::String describeErrno (int error)
    {
        return juce::String (std::strerror (error));
    }

    /** The stream a content writer fills: buffered, every call checked, the first failure kept. */
    class CheckedStream final : public juce::OutputStream
    {
    public:
        CheckedStream (FileWriteSystem& s, int descriptor)
            : system (s)
            , fd (descriptor)
        {
        }

        bool write (const void* data, size_t numBytes) override
        {
            if (failed())
                return false;

            if (numBytes == 0)
                return true;

            // Example with the 64 KiB buffer: with 60000 bytes buffered, a 10000-byte write
            // overflows it, so the 60000 bytes are written out and the 10000 are copied into the
            // emptied buffer. A 70000-byte write would instead go straight to the file.
            if (bufferUsed + numBytes > buffer.size())
            {
                if (!flushBuffer())
                    return false;

                // Large blocks go straight through rather than being copied in pieces.
                if (numBytes >= buffer.size())
                    return writeAll (data, numBytes);
            }

            std::memcpy (buffer.data() + bufferUsed, data, numBytes);
            bufferUsed += numBytes;
            // position and length count buffered bytes as if they were already written, so
            // getPosition matches what the caller has written.
            advance (numBytes);
            return true;
        }

        // The result is dropped here; a failure stays in error, which writeFileChecked reads
        // through failed().
        void flush() override { flushBuffer(); }

        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            if (failed() || !flushBuffer())
                return false;

            if (system.seek (fd, newPosition) != newPosition)
                return fail ("moving within the file failed", errno);

            position = newPosition;
            return true;
        }

        bool failed() const noexcept { return error.isNotEmpty(); }
        const juce::String& getError() const noexcept { return error; }

        /** The length of the content: the furthest point written. */
        juce::int64 getLength() const noexcept { return length; }

    private:
        bool flushBuffer()
        {
            if (failed())
                return false;

            const auto pending = bufferUsed;
            bufferUsed = 0;

            // The position already counts the buffered bytes.
            position -= (juce::int64) pending;
            return writeAll (buffer.data(), pending);
        }

        bool writeAll (const void* data, size_t numBytes)
        {
            auto* bytes = static_cast<const char*> (data);

            while (numBytes > 0)
            {
                const auto written = system.write (fd, bytes, numBytes);

                // A write interrupted by a signal is retried, and short writes loop until every
                // byte is out.
                if (written < 0 && errno == EINTR)
                    continue;

                if (written < 0)
                    return fail ("writing failed", errno);

                // A write that makes no progress and reports nothing would loop forever.
                if (written == 0)
                    return fail ("writing failed", ENOSPC);

                bytes += written;
                numBytes -= (size_t) written;
                advance ((size_t) written);
            }

            return true;
        }

        void advance (size_t numBytes)
        {
            position += (juce::int64) numBytes;
            length = juce::jmax (length, position);
        }

        bool fail (const juce::String& what, int errorCode)
        {
            // Only the first failure is kept; once it is set, write, flushBuffer and setPosition
            // refuse to go on and just return false.
            if (error.isEmpty())
                error = what + ": " + describeErrno (errorCode);

            return false;
        }

        FileWriteSystem& system;
        const int fd;
        std::vector<char> buffer = std::vector<char> (1 << 16);
        size_t bufferUsed = 0;
        juce::int64 position = 0, length = 0;
        juce::String error;
    };

    /** A name for the temporary file: hidden, and not ending in any extension the product lists. */
    juce::File temporarySibling (const juce::File& target, int attempt)
    {
        // The random part makes clashes rare, and the attempt number changes the name between
        // retries. For example, target "a.xml" at attempt 2 gives ".a.xml.<hex>2.tmp" in the same
        // folder, so the final rename stays within one file system.
        const auto tag = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + juce::String (attempt);
        return target.getSiblingFile ("." + target.getFileName() + "." + tag + ".tmp");
    }
} // namespace

juce::File resolveLinks (const juce::File& file)
{
    // Follows up to 40 link hops so that the rename below replaces the file the link points to,
    // not the link itself.
    auto resolved = file;

    // A loop of links ends somewhere unwritable; the write then reports the failure.
    for (int depth = 0; depth < 40 && resolved.isSymbolicLink(); ++depth)
        resolved = resolved.getLinkedTarget();

    return resolved;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat infoA, infoB;

    if (::stat (a.getFullPathName().toRawUTF8(), &infoA) != 0 || ::stat (b.getFullPathName().toRawUTF8(), &infoB) != 0)
        return false;

    // The same device and inode means the same file, even through different paths or hard links;
    // the result is false when either file cannot be examined.
    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

juce::Result writeFileChecked (const juce::File& file, const FileContentWriter& writeContent, FileWriteSystem& system)
{
    const auto target = resolveLinks (file);
    const auto folder = target.getParentDirectory();
    const auto failure = [&file] (const juce::String& what)
    {
        return juce::Result::fail ("Cannot write " + file.getFullPathName().quoted() + ": " + what);
    };

    if (!folder.isDirectory())
        return failure ("the folder " + folder.getFullPathName().quoted() + " does not exist");

    if (target.isDirectory())
        return failure ("it is a folder");

    int permissions = -1;
    struct stat existing;

    // An existing target's mode bits, including the set-id and sticky bits, are carried to the new
    // file. For a new target, permissions stays -1 and the mode is 0666 under the umask.
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0)
        permissions = (int) (existing.st_mode & 07777);

    juce::File temporary;
    int fd = -1;

    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temporary = temporarySibling (target, attempt);
        fd = system.create (temporary.getFullPathName().toRawUTF8(), permissions);

        // Only a name clash is worth another name; any other error, such as a read-only folder,
        // ends the attempts at once.
        if (fd < 0 && errno != EEXIST)
            break;
    }

    if (fd < 0)
        return failure ("creating a temporary file failed: " + describeErrno (errno));

    const auto temporaryPath = temporary.getFullPathName();
    const auto discard = [&] (const juce::String& what)
    {
        system.remove (temporaryPath.toRawUTF8());
        return failure (what);
    };

    juce::String streamError;
    juce::int64 length = 0;

    {
        CheckedStream stream (system, fd);
        const auto produced = writeContent (stream);
        // Flushes the buffered tail before the length is read. The stream is destroyed at the end
        // of the block while fd stays open for the sync.
        stream.flush();
        // The stream's own failure is the cause when there is one; an encoder only sees its effect.
        streamError = stream.failed() ? stream.getError() : produced.getErrorMessage();
        length = stream.getLength();
    }

    if (streamError.isNotEmpty())
    {
        system.close (fd);
        return discard (streamError);
    }

    if (system.sync (fd) != 0)
    {
        const int error = errno;
        system.close (fd);
        return discard ("syncing to disk failed: " + describeErrno (error));
    }

    if (system.close (fd) != 0)
        return discard ("closing failed: " + describeErrno (errno));

    const auto size = system.sizeOf (temporaryPath.toRawUTF8());

    // Compares the size on disk with the furthest byte written; a mismatch or an unreadable size
    // discards the file.
    if (size != length)
        return discard ("the written file holds " + juce::String (size) + " bytes, not " + juce::String (length));

    // On POSIX, rename replaces the target in one step, and both files are in the same folder.
    if (system.rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return discard ("replacing the file failed: " + describeErrno (errno));

    // Makes the rename itself durable. The new content is already in place, so a failure here
    // is no failure of the write.
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (folderFd >= 0)
    {
        (void) ::fsync (folderFd);
        ::close (folderFd);
    }

    return juce::Result::ok();
}

juce::Result writeFileChecked (const juce::File& file, const void* data, size_t size, FileWriteSystem& system)
{
    return writeFileChecked (
        file, [data, size] (juce::OutputStream& out)
        {
            // The bool result is not needed: a failure is recorded in the stream, which the main
            // overload checks.
            out.write (data, size);
            return juce::Result::ok(); },
        system);
}

juce::Result writeFileChecked (const juce::File& file, const juce::MemoryBlock& content, FileWriteSystem& system)
{
    return writeFileChecked (file, content.getData(), content.getSize(), system);
}
} // namespace vela
