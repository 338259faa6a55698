#include "ProcessorRig.h"
#include "engine/ParameterEffects.h"
#include "plugin/ParameterTable.h"

#include <gtest/gtest.h>

// A parameter the effects table says takes effect nowhere leaves every sample as it was, at
// either end of its range: one wired into the signal path without its row changed fails here.
TEST (ParameterEffects, ParametersThatTakeEffectNowhereChangeNoSample)
{
    const auto input = vela::test::stereoNoise (4 * 1024, 0.3f, 11);
    const auto reference = vela::test::ProcessorRig (48000.0, 512, {}).render (input);
    int checked = 0;

    for (const auto& row : vela::parameterEffects)
    {
        if (row.effect != vela::Effect::none)
            continue;

        const auto& spec = vela::parameterSpec (row.index);

        for (const float value : { spec.start, spec.end })
        {
            const auto output = vela::test::ProcessorRig (48000.0, 512, { { spec.id, value } }).render (input);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), reference.getSample (ch, i)) << spec.name << " = " << value << ", sample " << i;
        }

        ++checked;
    }

    EXPECT_GT (checked, 0);
}
