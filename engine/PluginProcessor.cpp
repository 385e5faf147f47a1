#include "engine/PluginProcessor.h"

#include "engine/dsp/Oversampler.h"

#include "shared/Identifiers.h"

namespace
{
// The sets a main bus may carry, each with the label the loudness panel shows; input and
// output must be equal. 9.1.6 is recognised by its channel count instead (see below).
struct SupportedLayout
{
    juce::AudioChannelSet set;
    const char* label;
};

const std::vector<SupportedLayout>& supportedLayouts()
{
    using Set = juce::AudioChannelSet;
    static const std::vector<SupportedLayout> layouts{
        { Set::mono(), "MONO" },
        { Set::stereo(), "STEREO" },
        { Set::createLCR(), "LCR" },
        { Set::quadraphonic(), "QUAD" },
        { Set::create5point1(), "5.1" },
        { Set::create7point1(), "7.1" },
        { Set::create5point1point2(), "5.1.2" },
        { Set::create5point1point4(), "5.1.4" },
        { Set::create7point1point2(), "7.1.2" },
        { Set::create7point1point4(), "7.1.4" },
    };
    return layouts;
}

bool isNinePointOnePointSix (const juce::AudioChannelSet& set)
{
    return set.size() == 16 && set.getChannelIndexForType (juce::AudioChannelSet::LFE) >= 0;
}

// The main bus layout in one word: which label (none, a supported set, 9.1.6 or a set named by
// its counts), the set's channel count, the prepared layout's LFE count and the two flags.
enum LabelKind : std::uint64_t
{
    noBus = 0,
    firstSupported = 1, // then one for each entry of supportedLayouts()
    ninePointOnePointSix = 100,
    countedChannels = 101
};

constexpr int channelsShift = 8, lfeShift = 24, hasLfeBit = 40, beyond51Bit = 41;
constexpr std::uint64_t kindMask = 0xff, countMask = 0xffff;
} // namespace

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    // Nothing offers undo, so the tree keeps no history: with an undo manager every flush of
    // automated values would add to one transaction that never closes, for as long as the
    // instance lives.
    , valueTreeState (*this, nullptr, juce::Identifier (ProductStrings::stateType), createParameterLayout())
    , abSlots (valueTreeState, stateLock)
{
    for (const auto& id : parameterIds)
        valueTreeState.addParameterListener (id, this);

    versionString = T48_VERSION_STRING;
    wrapperTypeName = getWrapperTypeDescription (wrapperType);
    osName = juce::SystemStats::getOperatingSystemName();

    // Under AAX the editor loads it, the first time it opens on a fresh state.
    if (wrapperTypeName.compareIgnoreCase ("AAX") != 0)
        loadDefaultPreset();

    setProcessingPrecision (doublePrecision);

    // Some hosts read the latency before they first prepare the plug-in (JUCE's VST3 host reads
    // it before activating it). It does not depend on the rate, so it is right from the start.
    setLatencySamples (Oversampler::latencyForHosts());

    // The base class built the buses before this object existed, so it told no one.
    publishMainBusLayout();
}

PluginProcessor::~PluginProcessor()
{
    for (const auto& id : parameterIds)
        valueTreeState.removeParameterListener (id, this);
}

const juce::String PluginProcessor::getName() const
{
    return ProductStrings::productName;
}

bool PluginProcessor::supportsDoublePrecisionProcessing() const
{
    return true;
}
double PluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool PluginProcessor::acceptsMidi() const
{
    return false;
}
bool PluginProcessor::producesMidi() const
{
    return false;
}
bool PluginProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return valueTreeState.getParameter (ParamIDs::bypass);
}

bool PluginProcessor::hasEditor() const
{
    return true;
}

int PluginProcessor::getNumPrograms()
{
    return 1;
}
int PluginProcessor::getCurrentProgram()
{
    return 0;
}
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int)
{
    return {};
}
void PluginProcessor::changeProgramName (int, const juce::String&) {}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (in.isDisabled() || out.isDisabled() || in != out)
        return false;

    for (const auto& layout : supportedLayouts())
        if (in == layout.set)
            return true;

    return isNinePointOnePointSix (in);
}

void PluginProcessor::processorLayoutsChanged()
{
    publishMainBusLayout();
}

void PluginProcessor::publishMainBusLayout()
{
    const auto set = getBusCount (true) > 0 ? getChannelLayoutOfBus (true, 0) : juce::AudioChannelSet();
    std::uint64_t kind = noBus;

    if (!set.isDisabled())
    {
        kind = isNinePointOnePointSix (set) ? ninePointOnePointSix : countedChannels;
        const auto& layouts = supportedLayouts();

        for (size_t i = 0; i < layouts.size(); ++i)
        {
            if (set == layouts[i].set)
            {
                kind = firstSupported + i;
                break;
            }
        }
    }

    const auto lfe =
        (std::uint64_t) juce::jlimit (0, 0xffff, preparedLfeChannels.load (std::memory_order_relaxed));
    const auto word =
        kind | ((std::uint64_t) juce::jlimit (0, 0xffff, set.size()) << channelsShift) | (lfe << lfeShift) |
        ((std::uint64_t) (lfe > 0 ? 1 : 0) << hasLfeBit) |
        ((std::uint64_t) (hasChannelsBeyond51.load (std::memory_order_relaxed) ? 1 : 0) << beyond51Bit);

    mainBusLayoutWord.store (word, std::memory_order_release);
}

PluginProcessor::MainBusLayout PluginProcessor::getMainBusLayout() const
{
    const auto word = mainBusLayoutWord.load (std::memory_order_acquire);
    const auto kind = word & kindMask;
    const auto total = (int) ((word >> channelsShift) & countMask);
    const auto lfe = (int) ((word >> lfeShift) & countMask);
    const auto& layouts = supportedLayouts();

    MainBusLayout layout;
    layout.hasLfe = ((word >> hasLfeBit) & 1) != 0;
    layout.hasChannelsBeyond51 = ((word >> beyond51Bit) & 1) != 0;

    if (kind == noBus)
        layout.label = "-";
    else if (kind == ninePointOnePointSix)
        layout.label = "9.1.6";
    else if (kind >= firstSupported && kind < firstSupported + layouts.size())
        layout.label = layouts[(size_t) (kind - firstSupported)].label;
    else
        layout.label =
            juce::String (total - lfe) + "." + juce::String (lfe) + " (" + juce::String (total) + "ch)";

    return layout;
}

juce::String PluginProcessor::getMainBusLayoutName() const
{
    return getMainBusLayout().label;
}

void PluginProcessor::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    setExtraValue (ExtraKeys::redDotState, 1);
    redDotState = 1;
    stopTimer (0);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
