#pragma once

#include "IBlock.h"

#include <map>
#include <string>

/** A module with named input slots and named output blocks.

    An input is a pointer slot inside the module: connecting stores an IBlock
    pointer into it, and a null slot means "not connected". Outputs are blocks
    the module owns.
*/
class AbsModule : public stk::DSPClient
{
public:
    AbsModule (stk::Stk& context, std::string moduleName);
    ~AbsModule() override;

    /** Restarts the module's smoothing and sample bookkeeping. */
    virtual void stkReset() = 0;

    /** Tells the module its oversampling ratio. Does nothing by default. */
    virtual void setOversampleRatio (unsigned int ratio);

    /** The module's name (its class name). */
    const std::string& getName() const noexcept { return name; }

    /** The slot registered under a name, or nullptr. */
    IBlock** getInput (const std::string& inputName) const;

    /** The block registered under a name, or nullptr. */
    IBlock* getOutput (const std::string& outputName) const;

    /** Stores a block (or nullptr to disconnect) into the named slot.
        Returns false if no input has that name.
    */
    bool connectInput (const std::string& inputName, IBlock* source);

    /** Registered inputs, ordered by name. */
    const std::map<std::string, IBlock**>& getInputs() const noexcept { return inputs; }

    /** Registered outputs, ordered by name. */
    const std::map<std::string, IBlock*>& getOutputs() const noexcept { return outputs; }

protected:
    /** Registers an input slot; a name that exists keeps its first slot. */
    void defineInput (const std::string& inputName, IBlock** slot);

    /** Registers an output block; a name that exists keeps its first block. */
    void defineOutput (const std::string& outputName, IBlock* block);

    std::string name;
    std::map<std::string, IBlock**> inputs;
    std::map<std::string, IBlock*> outputs;
};
