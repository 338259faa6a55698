#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vela
{
/** The system calls a checked write is made of.

    Each answers like its POSIX namesake: -1 with errno set on failure. The checked write
    calls only these, so a test can replace one of them to make exactly that step fail.
*/
class FileWriteSystem
{
public:
    virtual ~FileWriteSystem() = default;

    /** Creates a new file that must not exist yet and opens it for writing. When
        permissions is not negative the file gets exactly these mode bits. */
    virtual int create (const char* path, int permissions);

    /** Writes up to size bytes; answers how many were written. */
    virtual long write (int fd, const void* data, size_t size);

    /** Moves the write position; answers the new position. */
    virtual long long seek (int fd, long long position);

    /** Pushes the file's data to the device. */
    virtual int sync (int fd);

    virtual int close (int fd);

    /** The size of the file at path, or -1. */
    virtual long long sizeOf (const char* path);

    /** Replaces `to` with `from` in one step. */
    virtual int rename (const char* from, const char* to);

    virtual int remove (const char* path);

    /** The operating system's own calls. */
    static FileWriteSystem& standard();
};

/** Writes a file's whole content into the stream it is given; a failure it detects itself
    (an encoder refusing its input) is answered as a failed Result. The stream keeps its own
    first failure, which the write reports. */
using FileContentWriter = std::function<juce::Result (juce::OutputStream&)>;

/** Replaces a file's content so that a failure can never leave it short or empty.

    The content goes to a new temporary file in the same folder; every write, the final
    flush, the sync and the close are checked and the temporary file's size is compared with
    what was written; only then is it renamed over the file in one step. A symbolic link is
    followed: its target gets the new content and the link stays. An existing file's
    permissions are kept.

    On any failure the temporary file is removed, the file keeps its old content (or stays
    absent) and the answer says what failed.
*/
juce::Result writeFileChecked (const juce::File& file, const FileContentWriter& writeContent,
                               FileWriteSystem& system = FileWriteSystem::standard());

/** writeFileChecked with bytes already in memory. */
juce::Result writeFileChecked (const juce::File& file, const void* data, size_t size,
                               FileWriteSystem& system = FileWriteSystem::standard());

/** writeFileChecked with a block of bytes. */
juce::Result writeFileChecked (const juce::File& file, const juce::MemoryBlock& content,
                               FileWriteSystem& system = FileWriteSystem::standard());

/** The file a write to `file` lands in: `file` itself, or the end of its chain of symbolic links. */
juce::File resolveLinks (const juce::File& file);

/** True when both paths name the same existing file (same device and inode), whatever the
    spelling of the paths or the links between them. */
bool isSameFile (const juce::File& a, const juce::File& b);
} // namespace vela
