#include "ScratchTmpfs.h"
#include "TestSupport.h"
#include "util/CheckedFileWrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace
{
enum class Step
{
    none,
    create,
    write,
    shortWriteThenFailure,
    seek,
    sync,
    close,
    size,
    rename
};

/** The real system calls, with one step made to fail the way a full or broken disk does. */
struct FailingSystem : vela::FileWriteSystem
{
    explicit FailingSystem (Step s) : step (s) {}

    int create (const char* path, int permissions) override
    {
        if (step == Step::create)
            return failWith (EACCES);

        return FileWriteSystem::create (path, permissions);
    }

    long write (int fd, const void* data, size_t size) override
    {
        ++writes;

        if (step == Step::write)
            return failWith (ENOSPC);

        // The disk takes a little, then nothing.
        if (step == Step::shortWriteThenFailure)
            return writes == 1 ? FileWriteSystem::write (fd, data, juce::jmin (size, (size_t) 100)) : failWith (ENOSPC);

        return FileWriteSystem::write (fd, data, size);
    }

    long long seek (int fd, long long position) override
    {
        return step == Step::seek ? failWith (ESPIPE) : FileWriteSystem::seek (fd, position);
    }

    int sync (int fd) override { return step == Step::sync ? failWith (EIO) : FileWriteSystem::sync (fd); }

    int close (int fd) override
    {
        const int result = FileWriteSystem::close (fd);
        // A late error (NFS, quota) arrives with the close, after the descriptor is gone.
        return step == Step::close ? failWith (EDQUOT) : result;
    }

    long long sizeOf (const char* path) override
    {
        const auto size = FileWriteSystem::sizeOf (path);
        return step == Step::size ? size - 1 : size;
    }

    int rename (const char* from, const char* to) override
    {
        return step == Step::rename ? failWith (EXDEV) : FileWriteSystem::rename (from, to);
    }

    static int failWith (int error)
    {
        errno = error;
        return -1;
    }

    Step step;
    int writes = 0;
};

/** Content like an audio file's: a body larger than the write buffer, then a header written
    at the start by seeking back. */
juce::MemoryBlock expectedContent()
{
    juce::MemoryBlock content (200000);
    for (size_t i = 0; i < content.getSize(); ++i)
        content[i] = (char) (i * 7 + 3);
    std::memcpy (content.getData(), "HEAD", 4);
    return content;
}

juce::Result writeLikeAnEncoder (juce::OutputStream& out)
{
    const auto content = expectedContent();
    out.writeRepeatedByte (0, 4);
    // In small pieces and one big one, as encoders do.
    for (size_t i = 4; i < 1000; i += 12)
        out.write (juce::addBytesToPointer (content.getData(), i), juce::jmin ((size_t) 12, 1000 - i));
    out.write (juce::addBytesToPointer (content.getData(), 1000), content.getSize() - 1000);
    out.setPosition (0);
    out.write ("HEAD", 4);
    return juce::Result::ok();
}

int openDescriptors()
{
    return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);
}
} // namespace

// Each step failing in turn: the caller hears about it, the old file keeps every byte, nothing
// is left behind, and no descriptor leaks.
TEST (CheckedFileWrite, EveryFailingStepKeepsTheOriginal)
{
    const std::pair<Step, const char*> rows[] = {
        { Step::create, "creating a temporary file failed" },
        { Step::write, "writing failed" },
        { Step::shortWriteThenFailure, "writing failed" },
        { Step::seek, "moving within the file failed" },
        { Step::sync, "syncing to disk failed" },
        { Step::close, "closing failed" },
        { Step::size, "bytes, not 200000" },
        { Step::rename, "replacing the file failed" },
    };

    vela::test::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Warm Pad.VelaPreset");
    const juce::String original ("the user's own work");

    for (const auto& [step, message] : rows)
    {
        SCOPED_TRACE (message);

        for (const bool exists : { true, false })
        {
            file.deleteFile();
            if (exists)
            {
                ASSERT_TRUE (file.replaceWithText (original));
            }

            const int descriptorsBefore = openDescriptors();
            FailingSystem system (step);
            const auto result = vela::writeFileChecked (file, writeLikeAnEncoder, system);

            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (message)) << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
            EXPECT_EQ (file.existsAsFile(), exists);
            if (exists)
            {
                EXPECT_EQ (file.loadFileAsString(), original);
            }
            EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), exists ? 1 : 0);
            EXPECT_EQ (openDescriptors(), descriptorsBefore);
        }
    }

    // A content writer that gives up is reported in its own words.
    const auto refused = vela::writeFileChecked (file, [] (juce::OutputStream& out) {
        out.write ("half", 4);
        return juce::Result::fail ("PNG encoding failed");
    });
    EXPECT_TRUE (refused.getErrorMessage().endsWith ("PNG encoding failed"));
    EXPECT_FALSE (file.existsAsFile());

    EXPECT_TRUE (vela::writeFileChecked (temp.folder.getChildFile ("missing/x.VelaPreset"), "x", 1).failed());
    EXPECT_TRUE (vela::writeFileChecked (temp.folder, "x", 1).failed());
}

TEST (CheckedFileWrite, ReplacesThroughLinksKeepingPermissions)
{
    vela::test::TemporaryFolder temp;
    const auto realFolder = temp.folder.getChildFile ("real");
    ASSERT_TRUE (realFolder.createDirectory());
    const auto target = realFolder.getChildFile ("Pad.VelaPreset");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

    // A relative link to a link to the file, as a user who keeps presets elsewhere makes.
    const auto inner = temp.folder.getChildFile ("inner.VelaPreset");
    ASSERT_EQ (::symlink ("real/Pad.VelaPreset", inner.getFullPathName().toRawUTF8()), 0);
    const auto outer = temp.folder.getChildFile ("outer.VelaPreset");
    ASSERT_EQ (::symlink (inner.getFullPathName().toRawUTF8(), outer.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (vela::resolveLinks (outer), target);

    const auto content = expectedContent();
    ASSERT_TRUE (vela::writeFileChecked (outer, writeLikeAnEncoder).wasOk());

    EXPECT_TRUE (outer.isSymbolicLink());
    EXPECT_TRUE (inner.isSymbolicLink());
    EXPECT_EQ (vela::test::loadFile (target), content);
    EXPECT_TRUE (vela::isSameFile (outer, target));
    EXPECT_FALSE (vela::isSameFile (inner, temp.folder.getChildFile ("none")));
    struct stat info;
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    EXPECT_EQ (realFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    // Empty content is an empty file (JUCE's own replaceWithData would delete it).
    ASSERT_TRUE (vela::writeFileChecked (target, juce::MemoryBlock()).wasOk());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
}

// The same on a real file system with no room left: the kernel, not a stand-in, refuses.
TEST (CheckedFileWrite, FullDiskKeepsTheOriginal)
{
    vela::test::ScratchTmpfs disk (64 * 1024);
    if (! disk.ok())
        GTEST_SKIP() << disk.skipReason;

    const auto file = disk.folder.getChildFile ("Pad.VelaPreset");
    ASSERT_TRUE (vela::writeFileChecked (file, "small", 5).wasOk());
    disk.fill();

    const auto result = vela::writeFileChecked (file, writeLikeAnEncoder);
    EXPECT_TRUE (result.getErrorMessage().contains ("No space left on device")) << result.getErrorMessage();
    EXPECT_EQ (file.loadFileAsString(), "small");
    EXPECT_EQ (disk.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);   // the file and the filler
}
