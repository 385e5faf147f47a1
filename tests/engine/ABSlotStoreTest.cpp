/*
 * Drives the A/B slots of a real processor through parameter changes, slot switches, copies and
 * restored state, then checks the live parameters against the two stored snapshots. Leaving a slot
 * writes the live state into its snapshot and entering one loads a copy, so the current slot's
 * snapshot lags behind the live state until the next switch. Malformed saves are made by editing
 * the ABSlots element of a real blob as XML, and the last test restores from a second thread.
 */
#include "StateBlobHelpers.h"
#include "engine/StateSanitiser.h"
#include "shared/Identifiers.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace StateBlobHelpers;

namespace
{
float gainIn (const juce::ValueTree& snapshot)
{
    // Without a matching child this yields 0, because an invalid tree returns a void var.
    return (float) snapshot.getChildWithProperty ("id", ParamIDs::gain).getProperty ("value");
}

class ABSlotStoreTest : public ::testing::Test
{
protected:
    float gain() { return rawValue (processor, ParamIDs::gain); }
    void setGain (float value) { setParameter (processor, ParamIDs::gain, value); }

    // A saved blob of this processor whose ABSlots element has been edited.
    Bytes blobWithSlots (const std::function<void (juce::XmlElement&)>& edit)
    {
        auto xml = parseBlob (saveState (processor));
        // The edit gets the element itself, so it can rename it as well as change its contents.
        edit (*xml->getChildByName ("ABSlots"));
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return toBytes (block);
    }

    PluginProcessor processor;
    // Refers into processor, which therefore has to be declared first.
    ABSlotStore& slots = processor.abSlots;
};
} // namespace

TEST_F (ABSlotStoreTest, FreshInstanceStartsOnAWithBothSlotsAtTheDefaults)
{
    EXPECT_TRUE (slots.isCurrentSlotA());
    // The Default preset that construction loads holds no slots: they keep the parameters
    // they were made with, which are the Default's, and none of its EXTRA entries.
    auto live = processor.valueTreeState.copyState();
    StateSanitiser::removeChildrenOfType (live, juce::Identifier (ProductStrings::extraTag));
    EXPECT_TRUE (slots.getSlotA().isEquivalentTo (live));
    EXPECT_TRUE (slots.getSlotB().isEquivalentTo (slots.getSlotA()));

    slots.selectSlotB();
    EXPECT_FALSE (slots.isCurrentSlotA());
    EXPECT_EQ (gain(), 0.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, ParamIDs::ceiling), -1.0f);
}

TEST_F (ABSlotStoreTest, EachSlotGetsBackWhereTheUserLeftIt)
{
    setGain (3.0f);
    slots.selectSlotB();
    EXPECT_EQ (gain(), 0.0f);
    // The value held by the processor must follow the switch too, not just the parameter.
    EXPECT_EQ (inspect (processor).gainDb.load(), 0.0f);

    setGain (-2.0f);
    slots.selectSlotA();
    EXPECT_NEAR (gain(), 3.0f, 1e-5f);
    EXPECT_NEAR (inspect (processor).gainDb.load(), 3.0f, 1e-5f);

    // The loaded snapshot is a copy: editing the live state does not reach it.
    setGain (1.0f);
    EXPECT_NEAR (gainIn (slots.getSlotA()), 3.0f, 1e-5f);

    // Leaving A now replaces its stored 3 with the live 1, while B comes back at the -2 it was
    // left with.
    slots.selectSlotB();
    EXPECT_NEAR (gain(), -2.0f, 1e-5f);
    EXPECT_NEAR (gainIn (slots.getSlotA()), 1.0f, 1e-5f);
}

TEST_F (ABSlotStoreTest, SelectingTheCurrentSlotDoesNothing)
{
    setGain (5.0f);
    slots.selectSlotA();

    EXPECT_TRUE (slots.isCurrentSlotA());
    EXPECT_NEAR (gain(), 5.0f, 1e-5f);
    // Storing on reselection would give 5 here, and reloading the snapshot would have put the live
    // gain back to 0.
    EXPECT_EQ (gainIn (slots.getSlotA()), 0.0f);
}

TEST_F (ABSlotStoreTest, CopyToOtherSlotFromBFillsA)
{
    slots.selectSlotB();
    setGain (4.0f);
    slots.copyCurrentStateToOtherSlot();

    EXPECT_NEAR (gainIn (slots.getSlotA()), 4.0f, 1e-5f);
    EXPECT_EQ (gainIn (slots.getSlotB()), 0.0f) << "the current slot is stored only when leaving it";
    EXPECT_FALSE (slots.isCurrentSlotA());
}

TEST_F (ABSlotStoreTest, SavedSlotsWithFewerThanTwoSnapshotsChangeNothing)
{
    setGain (2.0f);
    slots.copyCurrentStateToOtherSlot();
    slots.selectSlotB();
    // Both snapshots now hold a gain of 2 and B is current, so a fallback to fresh slots would not
    // compare equal.
    const auto before = slots.createTree();

    // One snapshot left, none left, and no element under the expected name.
    const std::function<void (juce::XmlElement&)> edits[] = {
        [] (juce::XmlElement& e) { e.removeChildElement (e.getFirstChildElement(), true); },
        [] (juce::XmlElement& e) { e.deleteAllChildElements(); },
        [] (juce::XmlElement& e) { e.setTagName ("NotSlots"); },
    };

    for (const auto& edit : edits)
    {
        loadState (processor, blobWithSlots (edit));
        EXPECT_TRUE (slots.createTree().isEquivalentTo (before));
    }
}

TEST_F (ABSlotStoreTest, SavedFlagChoosesTheCurrentSlotAndMissingMeansA)
{
    slots.selectSlotB();

    // The expected slot flips with each load, B to A, A to B, B to A, so a restore that ignored
    // the flag could not pass.
    loadState (processor, blobWithSlots ([] (juce::XmlElement& e) { e.removeAttribute ("currentSlotIsA"); }));
    EXPECT_TRUE (slots.isCurrentSlotA());

    loadState (processor,
               blobWithSlots ([] (juce::XmlElement& e) { e.setAttribute ("currentSlotIsA", "0"); }));
    EXPECT_FALSE (slots.isCurrentSlotA());

    loadState (processor,
               blobWithSlots ([] (juce::XmlElement& e) { e.setAttribute ("currentSlotIsA", "1"); }));
    EXPECT_TRUE (slots.isCurrentSlotA());
}

TEST_F (ABSlotStoreTest, NestedSlotsInASavedSnapshotNeverReachTheLiveState)
{
    loadState (processor, blobWithSlots (
                              [] (juce::XmlElement& e)
                              {
                                  // The copy is taken before it is attached, so it holds both
                                  // snapshots but not itself; addChildElement then takes ownership
                                  // of it.
                                  auto* nested = new juce::XmlElement (e);
                                  e.getChildElement (1)->addChildElement (nested);
                              }));

    // A must be current, since selecting B would otherwise load nothing and the check below would
    // prove nothing.
    ASSERT_TRUE (slots.isCurrentSlotA());
    slots.selectSlotB();
    EXPECT_FALSE (processor.valueTreeState.state.getChildWithName ("ABSlots").isValid());
}

TEST_F (ABSlotStoreTest, ConcurrencyRestoreOnAHostThreadIsHeardOnTheMessageThread)
{
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            ++calls;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        int calls = 0;
        bool onMessageThread = false;
    } listener;

    slots.addChangeListener (&listener);

    // A host restoring a project on its own thread, with B live in the saved slots.
    setGain (2.0f);
    slots.selectSlotB();
    const auto saved = saveState (processor);
    // Moves away from the saved slot, so that the restore has to bring B back.
    slots.selectSlotA();
    // Delivers the notifications of the switches above before the count is cleared, leaving only
    // the restore to be counted.
    MessageLoop::runUntilIdle();
    listener.calls = 0;

    std::thread host ([&] { processor.setStateInformation (saved.data(), (int) saved.size()); });
    host.join();

    // The message loop has not run since the restore, so a call counted here would have come
    // straight from the host thread.
    EXPECT_EQ (listener.calls, 0);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return listener.calls > 0; }));
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_FALSE (slots.isCurrentSlotA());

    // The listener is a local and dies before the fixture's processor, so it has to be
    // unregistered first.
    slots.removeChangeListener (&listener);
}
