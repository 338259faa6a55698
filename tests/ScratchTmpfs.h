#pragma once

#include "TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vela::test
{
/** A small tmpfs mounted over a fresh folder for the life of this object: a real file system
    that runs out of space. Mounting needs root (CI runs as root); elsewhere `skipReason`
    says why there is none and the test skips. The folder is unmounted and removed on every
    path out, so destroy everything holding files on it first. */
struct ScratchTmpfs
{
    explicit ScratchTmpfs (size_t bytes)
    {
        if (::geteuid() != 0)
        {
            skipReason = "mounting a small tmpfs needs root; the real full-disk case is not run";
            return;
        }

        folder = makeTemporaryFolder ("vela-tmpfs");
        const auto options = "size=" + juce::String ((juce::int64) bytes) + ",mode=0755";

        if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) != 0)
        {
            skipReason = "mounting a tmpfs failed (" + juce::String (std::strerror (errno)) + "); the real full-disk case is not run";
            folder.deleteFile();
            return;
        }

        mounted = true;
    }

    ~ScratchTmpfs()
    {
        if (mounted && ::umount (folder.getFullPathName().toRawUTF8()) != 0)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);

        folder.deleteRecursively();
    }

    /** Fills the file system to the last byte with a file named `name`. */
    void fill (const juce::String& name = ".filler") const
    {
        const int fd = ::open (folder.getChildFile (name).getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char block[4096] = {};

        while (::write (fd, block, sizeof (block)) > 0) {}
        // Whatever a page-sized write could not take, single bytes can.
        while (::write (fd, block, 1) > 0) {}

        ::close (fd);
    }

    bool ok() const noexcept { return mounted; }

    juce::File folder;
    juce::String skipReason;
    bool mounted = false;
};
} // namespace vela::test
