/*
 * Finds a system font for a character and serves its glyph indices, advances and outlines by slot
 * number. slotFor is the way in: its first call fills the candidate list from fontconfig, and each
 * call walks that list and opens faces through FreeType as needed. The slot it returns indexes the
 * opened faces, and the other lookups take it, together with a glyph index from glyphIndexOf for
 * measuring and drawing. Loading an outline overwrites the glyph held inside the FreeType face, so
 * even the const methods change state shared by the set's users.
 */
#include "theme/SystemFallbackFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

namespace
{
// Does not own the set: the constructor stores itself here, the destructor clears it, and the
// holders of a Ptr keep it alive.
SystemFallbackFonts* sharedSet = nullptr;

// The embedded fonts are terminal faces: fontconfig's order for a monospaced face picks
// the fallbacks nearest to them.
constexpr const char* basePattern = "monospace";
// Distinct from -1, so that slotFor skips a face that could not be opened instead of trying its
// file again for every character.
constexpr int failedSlot = -2;

// Unscaled, unhinted outlines: the same shapes at every size, as the renderer expects.
constexpr FT_Int32 outlineLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM;

struct OutlineSink
{
    juce::Path& path;
    float scale;

    // Negated because font units have y pointing up. With a scale of 0.001 the point (500, 700)
    // becomes (0.5, -0.7).
    juce::Point<float> point (const FT_Vector* v) const
    {
        return { (float) v->x * scale, -(float) v->y * scale };
    }
};

int moveTo (const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);

    // FreeType announces the start of a contour but not its end, so the next start closes the
    // previous one; outlineOf closes the last.
    if (!sink.path.isEmpty())
        sink.path.closeSubPath();

    sink.path.startNewSubPath (sink.point (to));
    // Zero tells FreeType to go on; any other value would stop the decomposition and make
    // outlineOf fail.
    return 0;
}

int lineTo (const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.lineTo (sink.point (to));
    return 0;
}

int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.quadraticTo (sink.point (control), sink.point (to));
    return 0;
}

int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.cubicTo (sink.point (control1), sink.point (control2), sink.point (to));
    return 0;
}
} // namespace

struct SystemFallbackFonts::Library
{
    Library()
    {
        // With a null library listCandidates lists nothing, so every slotFor call returns -1.
        if (FT_Init_FreeType (&freeType) != 0)
            freeType = nullptr;
    }

    ~Library()
    {
        if (freeType != nullptr)
            FT_Done_FreeType (freeType);
    }

    FT_Library freeType = nullptr;
};

struct SystemFallbackFonts::Candidate
{
    ~Candidate()
    {
        if (charset != nullptr)
            FcCharSetDestroy (charset);
    }

    juce::String file, family;
    int index = 0;
    FcCharSet* charset = nullptr;
    /** -1 until opened, then the slot, or failedSlot. */
    int slot = -1;
};

struct SystemFallbackFonts::Face
{
    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face (face);
    }

    FT_Face face = nullptr;
    float scale = 1.0f;
    juce::String family;
};

//==============================================================================
SystemFallbackFonts::Ptr SystemFallbackFonts::getShared()
{
    return sharedSet != nullptr ? Ptr (sharedSet) : Ptr (new SystemFallbackFonts());
}

SystemFallbackFonts::SystemFallbackFonts()
    : library (std::make_unique<Library>())
{
    sharedSet = this;
}

SystemFallbackFonts::~SystemFallbackFonts()
{
    // The faces belong to the library and go before it.
    faces.clear();
    candidates.clear();
    library.reset();

    if (sharedSet == this)
        sharedSet = nullptr;
}

void SystemFallbackFonts::listCandidates()
{
    // Set before the early returns, so a failed listing is not repeated and later lookups just
    // find an empty list.
    listed = true;

    if (library->freeType == nullptr || FcInit() != FcTrue)
        return;

    auto* pattern = FcNameParse (reinterpret_cast<const FcChar8*> (basePattern));

    if (pattern == nullptr)
        return;

    // FcFontSort expects a pattern that has been through both the configuration's rules and the
    // default values.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    auto result = FcResultNoMatch;
    // Trimmed: a font that adds no character to those before it is left out.
    auto* sorted = FcFontSort (nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy (pattern);

    if (sorted == nullptr)
        return;

    for (int i = 0; i < sorted->nfont; ++i)
    {
        auto* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcCharSet* charset = nullptr;
        // These defaults stand when the font does not state the property: it then counts as an
        // outline face without colour.
        FcBool outline = FcTrue;
        FcBool colour = FcFalse;
        int index = 0;

        if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet (font, FC_CHARSET, 0, &charset) != FcResultMatch)
            continue;

        // Bitmap-only and colour (emoji) faces have no outlines to draw.
        FcPatternGetBool (font, FC_OUTLINE, 0, &outline);
        FcPatternGetBool (font, FC_COLOR, 0, &colour);

        if (outline != FcTrue || colour == FcTrue)
            continue;

        FcPatternGetInteger (font, FC_INDEX, 0, &index);
        FcPatternGetString (font, FC_FAMILY, 0, &family);

        auto candidate = std::make_unique<Candidate>();
        candidate->file = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));
        candidate->family = family != nullptr
                                ? juce::String::fromUTF8 (reinterpret_cast<const char*> (family))
                                : juce::String();
        candidate->index = index;
        // The strings and the charset belong to the sorted set destroyed below, so the strings are
        // copied and the charset gets a reference of its own, which ~Candidate releases.
        candidate->charset = FcCharSetCopy (charset);
        candidates.push_back (std::move (candidate));
    }

    FcFontSetDestroy (sorted);
}

int SystemFallbackFonts::openSlot (Candidate& candidate)
{
    // Marked as failed first, so that each early return leaves it so; only the success path
    // overwrites it.
    candidate.slot = failedSlot;

    if ((int) faces.size() >= maxSlots)
        return -1;

    FT_Face face = nullptr;

    if (FT_New_Face (library->freeType, candidate.file.toRawUTF8(), candidate.index, &face) != 0)
        return -1;

    // Owned from here on, so the return below closes an unsuitable face.
    auto opened = std::make_unique<Face>();
    opened->face = face;
    opened->family = candidate.family;
    // The descender is normally negative: 800 and -200 give a height of 1000 and a scale of 0.001.
    const auto height = (float) face->ascender - (float) face->descender;

    if (!FT_IS_SCALABLE (face) || height <= 0.0f)
        return -1;

    opened->scale = 1.0f / height;
    faces.push_back (std::move (opened));
    // Faces are only appended until the destructor runs, so a slot number stays valid for the life
    // of the set.
    candidate.slot = (int) faces.size() - 1;
    return candidate.slot;
}

int SystemFallbackFonts::slotFor (juce::juce_wchar character)
{
    if (!listed)
        listCandidates();

    // Always the first face in the list that has it, so that a character looks the same
    // wherever it appears.
    for (auto& candidate : candidates)
    {
        // The charset answers without opening the font file.
        if (candidate->slot == failedSlot || !FcCharSetHasChar (candidate->charset, (FcChar32) character))
            continue;

        const auto slot = candidate->slot >= 0 ? candidate->slot : openSlot (*candidate);

        // The opened face has the last word: if it maps the character to no glyph, the search
        // moves on to the next candidate.
        if (slot >= 0 && glyphIndexOf (slot, character) != 0)
            return slot;
    }

    return -1;
}

const SystemFallbackFonts::Face* SystemFallbackFonts::faceAt (int slot) const
{
    // Takes any slot, including the -1 from slotFor; the null result becomes 0, false or an empty
    // string in the callers.
    return juce::isPositiveAndBelow (slot, (int) faces.size()) ? faces[(size_t) slot].get() : nullptr;
}

int SystemFallbackFonts::glyphIndexOf (int slot, juce::juce_wchar character) const
{
    const auto* face = faceAt (slot);
    return face != nullptr ? (int) FT_Get_Char_Index (face->face, (FT_ULong) character) : 0;
}

float SystemFallbackFonts::advanceOf (int slot, int glyphIndex) const
{
    const auto* face = faceAt (slot);
    FT_Fixed advance = 0;

    if (face == nullptr || FT_Get_Advance (face->face, (FT_UInt) glyphIndex, outlineLoadFlags, &advance) != 0)
        return 0.0f;

    // The load flags leave the advance in font units, so 600 at a scale of 0.001 gives 0.6.
    return (float) advance * face->scale;
}

bool SystemFallbackFonts::outlineOf (int slot, int glyphIndex, juce::Path& path) const
{
    const auto* face = faceAt (slot);

    if (face == nullptr || FT_Load_Glyph (face->face, (FT_UInt) glyphIndex, outlineLoadFlags) != 0 ||
        face->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    // A glyph that fails to load leaves the caller's path untouched; a failed decomposition may
    // leave part of an outline in it.
    path.clear();
    OutlineSink sink{ path, face->scale };
    const FT_Outline_Funcs funcs{ moveTo, lineTo, conicTo, cubicTo, 0, 0 };

    if (FT_Outline_Decompose (&face->face->glyph->outline, &funcs, &sink) != 0)
        return false;

    // A glyph without contours, such as a space, leaves the path empty and still counts as
    // success.
    if (!path.isEmpty())
        path.closeSubPath();

    return true;
}

juce::String SystemFallbackFonts::familyOf (int slot) const
{
    const auto* face = faceAt (slot);
    return face != nullptr ? face->family : juce::String();
}
