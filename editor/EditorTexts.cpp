/*
 * Holds the editor's wording as string constants grouped by the part that shows them, plus a table
 * of row labels and hover texts reached through rowLabel() and rowHover(). Most constants are
 * built at program start, from top to bottom, so a text joined from others has to stand below
 * them. Globals of another source file may be built earlier and must not rely on these constants.
 * The row table is instead converted on the first lookup.
 */
#include "editor/EditorTexts.h"

namespace
{
// juce::String's plain constructor expects ASCII, so a literal with bytes above 127 has to come
// through here to be read as UTF-8.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Stands above the texts that join it: placed below them, it would still be unconstructed when
// they read it.
const juce::String emDash = utf8 ("\xe2\x80\x94");
// The product's name as these texts spell it.
const juce::String product = "T48 Oskev";
} // namespace

namespace EditorTexts
{
// A character of its own and not the ASCII hyphen, which "-3s" below uses: a search for "-" does
// not find it.
const juce::String minusSign = utf8 ("\xe2\x88\x92");

namespace InputMeter
{
    const juce::String title = "INPUT";
    const juce::String leftLabel = "L";
    const juce::String rightLabel = "R";
    // The dash is written as bytes inside this literal, so the whole sentence needs utf8(); texts
    // that add emDash use a string converted already.
    const juce::String hover = utf8 ("Input peak \xe2\x80\x94 sample peak with hold. Click to reset.");
    const juce::String floorReadout = minusSign + "140.0";
} // namespace InputMeter

namespace GRStrip
{
    const juce::String title = "GAIN REDUCTION";
    const juce::String threeSecondsAgo = "-3s";
    const juce::String now = "NOW";
    const juce::String widerRangeButton = minusSign;
    const juce::String narrowerRangeButton = "+";
    // The leading space is part of the text: a number joined directly in front reads "6 dB".
    const juce::String markerUnit = " dB";
    const juce::String hover = "6 seconds of gain reduction history";
} // namespace GRStrip

namespace LoudnessPanel
{
    namespace
    {
        // Plain pointers to literals, which live as long as the program, so the table needs no
        // construction of its own. The bytes are still raw UTF-8 and have to be converted before
        // they are shown.
        struct Row
        {
            const char* label;
            const char* hover;
        };

        // By row index.
        const Row rows[] = {
            { "PEAK OUT", "Sample peak max \xe2\x80\x94 where the signal is landing" },
            { "CORR", "Stereo correlation \xe2\x80\x94 averaged over short window" },
            { "GR SLOW", "Sustained gain reduction \xe2\x80\x94 addressable with Composure" },
            { "GR FAST", "Peak-catching gain reduction \xe2\x80\x94 addressable with Grip" },
            { "GR MAX", "Peak gain reduction since last reset (click to reset)" },
            { "TRIM", "Final output trim \xe2\x80\x94 use available headroom or pull down for delivery" },
            { "TRIM PEAK", "Sample peak after TRIM at the plugin output. Positive values mean the file is "
                           "above 0 dBFS." },
            { "TP MAX", "Inter-sample peak (true-peak) at the plugin output. Dot flashes if signal exceeds "
                        "0 dBFS. Click row to reset." },
            { "LUFS-I", "Integrated loudness \xe2\x80\x94 the headline number" },
            { "MATCH \xe2\x96\xb3", "Loudness Oskev added \xe2\x80\x94 output minus input integrated" },
            { "LUFS-S", "Short-term loudness \xe2\x80\x94 3 second window" },
            { "LUFS-M", "Momentary loudness \xe2\x80\x94 400 ms window" },
            { "LRA", "Loudness range \xe2\x80\x94 long-term dynamic spread" },
            { "PLR", "Peak-to-loudness ratio \xe2\x80\x94 a measure of dynamics" },
            { "reset",
              "Reset all time-integrated readouts (input peaks, LUFS, LRA, TP MAX, GR MAX, TRIM PEAK)" },
            { "LFE PEAK",
              "LFE channel sample peak. LFE bypasses the skyhook and is not stabilised; this is for "
              "monitoring only. Click row to reset." },
            { "TP OUT", "True-peak max-hold at plugin output, post-TRIM. Click to reset" },
            { "REF",
              "Measurement reference for LUFS and TP: current layout or 5.1 folddown for Atmos delivery" },
        };

        // Follows the table by itself: with 18 entries the valid rows are 0 to 17. An entry
        // inserted in the middle shifts the index of those after it, so callers' row numbers have
        // to move along.
        constexpr int numRows = (int) (sizeof (rows) / sizeof (rows[0]));

        // Built once, so that painting and hovering convert nothing.
        struct RowTexts
        {
            RowTexts()
            {
                // Both lists grow in the same pass, which keeps a label and its hover text at the
                // index of their row.
                for (const auto& row : rows)
                {
                    labels.add (utf8 (row.label));
                    hovers.add (utf8 (row.hover));
                }
            }

            juce::StringArray labels, hovers;
        };

        const RowTexts& rowTexts()
        {
            // A local static is built once, on the first call, even if several threads arrive
            // together, and does not depend on the order in which globals are built.
            static const RowTexts texts;
            return texts;
        }

        // The lookups return references, so the out-of-range answer has to be an object that
        // outlives the call; a temporary would leave the reference dangling.
        const juce::String noText;
    } // namespace

    const juce::String& rowLabel (int row)
    {
        // The range test comes first because getReference() expects a valid index: row 17 gives
        // "REF", while -1 and 18 give the empty text.
        return row >= 0 && row < numRows ? rowTexts().labels.getReference (row) : noText;
    }

    const juce::String& rowHover (int row)
    {
        // The list does not change once built, so a caller may hold the returned reference while
        // the program runs.
        return row >= 0 && row < numRows ? rowTexts().hovers.getReference (row) : noText;
    }

    // The two choices that the REF row's hover text describes: the current layout and the 5.1
    // folddown.
    const juce::String referenceLive = "LIVE";
    const juce::String reference51 = "5.1";
} // namespace LoudnessPanel

namespace About
{
    // The logo, the header's wordmark, the tooltip strip's default text and product each spell the
    // name on their own; changing one leaves the others as they are.
    const juce::String logoModel = "T48";
    const juce::String logoName = "OSKEV";
    // These pieces carry their own spaces, so they can be joined to a version, date or name
    // without adding any.
    const juce::String versionPrefix = " v";
    const juce::String buildDatePrefix = "Build date: ";
    const juce::String pluginFor = " plug-in for ";
    // The same address the plug-in bundles carry as the maker's web site.
    const juce::String makerWebsite = "https://vornholt.example/";
} // namespace About

namespace HeaderBar
{
    const juce::String makerName = "VORNHOLT";
    const juce::String wordmark = "T48 OSKEV";
    const juce::String greenTheme = "GREEN";
    const juce::String amberTheme = "AMBER";

    // emDash is a juce::String, which makes each + a joining of text; two bare literals could not
    // be added.
    const juce::String menuHover = "Open the menu " + emDash + " About, Manuals";
    const juce::String themeHover = "Switch between P1 green and P3 amber phosphor themes";
    const juce::String brightnessHover = "Display brightness " + emDash + " adjust phosphor temperature";
    const juce::String layoutHover = "Channel layout Oskev is currently processing";

    const juce::String menuAbout = "About";
    const juce::String menuManuals = "Manuals";
    const juce::String menuQuickGuides = "Quick Guides";
    const juce::String menuEnglish = "EN";
    const juce::String menuGerman = "DE";
    const juce::String menuJapanese = "JA";
    const juce::String menuDark = "Dark";
    const juce::String menuPrint = "Print";
    const juce::String menuOpenPresetFolder = "Open Preset Folder";
    const juce::String menuSetDefaultSize = "Set Default Size";

    const juce::String quickGuideAddress{};
} // namespace HeaderBar

namespace UserGuides
{
    const juce::String missingTitle = product + " " + emDash + " User Guide";
    // The folder named in this message follows product: a new spelling there also changes where
    // users are told to place the files.
    const juce::String missingText = "User Guide PDF not found on this machine.\n\n"
                                     "Run the installer to stage the PDFs, or place the files at:\n"
                                     "Documents/Vornholt/" +
                                     product + "/User Guides/";
} // namespace UserGuides

namespace Knobs
{
    // ControlsRow passes this to the GAIN and CEILING knobs; the other four get an empty suffix.
    const juce::String decibelSuffix = " dB";

    const juce::String gainCaption = "GAIN";
    const juce::String composureCaption = "COMPOSURE";
    const juce::String gripCaption = "GRIP";
    const juce::String energyCaption = "ENERGY";
    const juce::String foresightCaption = "FORESIGHT";
    const juce::String ceilingCaption = "CEILING";

    const juce::String gainHover = "Allowed gain for the engine to use while keeping the audio stabilized.";
    const juce::String composureHover =
        "How steady the limiter holds its reference " + emDash + " Dynamic to Composed";
    const juce::String gripHover = "How tightly the limiter holds onto peaks " + emDash + " Loose to Tight";
    const juce::String energyHover = "How alive the output sounds " + emDash + " Calm to Energetic";
    const juce::String foresightHover = "Look-ahead " + emDash + " lower value, faster response";
    const juce::String ceilingHover =
        "Final true-peak output limit " + emDash + " output should land at this value";
} // namespace Knobs

namespace SkyTau
{
    const juce::String caption = utf8 ("SKY \xcf\x84");
    const juce::String scaleTop = "3.0";
    const juce::String scaleBottom = "0.3";
    // Without a leading space, unlike the decibel suffix: a joined value reads "1.5s" beside "1.5
    // dB".
    const juce::String secondsSuffix = "s";
    const juce::String hover = "Sky reference smoothing time (prototyping parameter)";
} // namespace SkyTau

namespace UtilityRow
{
    const juce::String slotA = "A";
    const juce::String slotB = "B";
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the B would become part of \x92 and the value would no longer fit a char.
    const juce::String copyAToB = utf8 ("A\xe2\x86\x92"
                                        "B");
    // Split for the same reason, as A is a hex digit too.
    const juce::String copyBToA = utf8 ("B\xe2\x86\x92"
                                        "A");
    // One piece is enough here, since the space after \x88 ends the escape.
    const juce::String match = utf8 ("\xe2\x89\x88 MATCH");
    const juce::String bypass = "BYPASS";

    const juce::String compareHover = "Compare two settings without losing either";
    const juce::String matchHover =
        "Equal-loudness BYPASS " + emDash + " flashes ~2 s while learning, then holds compensation";
    const juce::String bypassHover = "Toggle plugin processing on/off";
} // namespace UtilityRow

namespace TooltipStrip
{
    const juce::String defaultText = "T48 Oskev " + emDash + " master-bus stabilization limiter";
} // namespace TooltipStrip
} // namespace EditorTexts
