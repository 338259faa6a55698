/*
 * Keeps two name-keyed maps: inputs map a name to a pointer field inside a subclass, and outputs
 * map a name to a block. Subclasses register both in their constructors. connectInput writes
 * straight into that field, so wiring changes what the subclass itself reads when it samples.
 */
#include "AbsModule.h"

#include <utility>

AbsModule::AbsModule (stk::Stk& context, std::string moduleName)
    : stk::DSPClient (context), name (std::move (moduleName))
{
}

AbsModule::~AbsModule() = default;

void AbsModule::setOversampleRatio (unsigned int) {}

IBlock** AbsModule::getInput (const std::string& inputName) const
{
    const auto it = inputs.find (inputName);
    return it != inputs.end() ? it->second : nullptr;
}

IBlock* AbsModule::getOutput (const std::string& outputName) const
{
    const auto it = outputs.find (outputName);
    return it != outputs.end() ? it->second : nullptr;
}

bool AbsModule::connectInput (const std::string& inputName, IBlock* source)
{
    // The slot is the address of the subclass's own input pointer, not a copy of it.
    auto** slot = getInput (inputName);

    if (slot == nullptr)
        return false;

    *slot = source;
    return true;
}

void AbsModule::defineInput (const std::string& inputName, IBlock** slot)
{
    inputs.emplace (inputName, slot);
}

void AbsModule::defineOutput (const std::string& outputName, IBlock* block)
{
    outputs.emplace (outputName, block);
}
