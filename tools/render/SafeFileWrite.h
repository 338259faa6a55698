#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace velarender
{
/** Writes a file through a temporary file beside it, so a failed write leaves any old file as it
    was. `write` gets the open stream (it may take ownership) and fills `error` when it fails. */
template <typename WriteFunction>
bool writeThroughTemporary (const juce::File& file, juce::String& error, WriteFunction&& write)
{
    if (!file.getParentDirectory().isDirectory())
    {
        error = "folder " + file.getParentDirectory().getFullPathName().quoted() + " does not exist";
        return false;
    }

    juce::TemporaryFile temporary (file);

    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

        if (stream->failedToOpen())
        {
            error = "cannot write there: " + stream->getStatus().getErrorMessage();
            return false;
        }

        if (!write (std::move (stream), error))
            return false;
    }

    if (!temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace the file";
        return false;
    }

    return true;
}
} // namespace velarender
