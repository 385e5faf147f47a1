#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

/** The system's fonts as fontconfig orders them for a monospaced face, for the characters
    the editor's embedded fonts lack.

    One set is shared by every FallbackTypeface in the process, so that a face keeps its slot
    number for all of them: the renderer's glyph cache tells fonts apart by name and size
    only, and the glyph numbers of two typefaces named alike must mean the same glyph.

    Nothing is read until a character first asks for a face: then fontconfig lists the fonts
    once, and each face is opened (memory-mapped by FreeType) when a character first needs
    it. Outlines and advances are in the JUCE convention, normalised to the face's own
    ascent plus descent, with y pointing down from the baseline.

    Message thread only, as is all of the editor's drawing.
*/
class SystemFallbackFonts : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SystemFallbackFonts>;

    /** The process's one set; made when nobody holds it. */
    static Ptr getShared();

    ~SystemFallbackFonts() override;

    /** Slots are numbered from 0; no more than this many faces are opened, whatever
        characters a name holds. */
    static constexpr int maxSlots = 32;

    /** The slot of the first listed face that has a glyph for the character, opened if need
        be; -1 when no font has one. */
    int slotFor (juce::juce_wchar character);

    /** The face's glyph index for the character; 0 when it has none. */
    int glyphIndexOf (int slot, juce::juce_wchar character) const;
    float advanceOf (int slot, int glyphIndex) const;
    bool outlineOf (int slot, int glyphIndex, juce::Path& path) const;
    /** The family fontconfig names for the face in the slot; empty for no such slot. */
    juce::String familyOf (int slot) const;

private:
    struct Candidate;
    struct Face;

    SystemFallbackFonts();
    void listCandidates();
    int openSlot (Candidate& candidate);
    const Face* faceAt (int slot) const;

    struct Library;
    std::unique_ptr<Library> library;
    std::vector<std::unique_ptr<Candidate>> candidates;
    std::vector<std::unique_ptr<Face>> faces;
    bool listed = false;

    JUCE_DECLARE_NON_COPYABLE (SystemFallbackFonts)
};
