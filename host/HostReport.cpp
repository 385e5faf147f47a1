#include "HostReport.h"

void HostReport::add (const juce::String& key, const juce::String& label, const juce::var& value,
                      const juce::String& unit)
{
    entries.add ({ key, label, unit, value, false });
}

void HostReport::addTable (const juce::String& key, const juce::String& label,
                           const juce::Array<juce::var>& rows)
{
    entries.add ({ key, label, {}, juce::var (rows), true });
}

juce::var HostReport::row (std::initializer_list<std::pair<const char*, juce::var>> cells)
{
    auto object = new juce::DynamicObject();
    for (const auto& [name, value] : cells)
        object->setProperty (name, value);
    return juce::var (object);
}

juce::String HostReport::formatScalar (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return "-";
    if (value.isBool())
        return static_cast<bool> (value) ? "yes" : "no";
    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);
        // Enough digits to read a level to a hundredth of a dB, or a time to a millisecond.
        return std::abs (number) >= 1000.0 ? juce::String (number, 1) : juce::String (number, 3);
    }
    return value.toString();
}

juce::String HostReport::toText() const
{
    juce::String text;
    int labelWidth = 0;

    for (const auto& entry : entries)
        if (!entry.isTable)
            labelWidth = juce::jmax (labelWidth, entry.label.length());

    for (const auto& entry : entries)
    {
        if (!entry.isTable)
        {
            text << entry.label << ":"
                 << juce::String::repeatedString (" ", labelWidth - entry.label.length() + 1)
                 << formatScalar (entry.value)
                 << (entry.unit.isNotEmpty() && ! entry.value.isVoid() ? " " + entry.unit : juce::String()) << "\n";
            continue;
        }

        text << entry.label << ":\n";
        const auto* rows = entry.value.getArray();
        if (rows == nullptr || rows->isEmpty())
        {
            text << "  (none)\n";
            continue;
        }

        auto* first = rows->getFirst().getDynamicObject();
        if (first == nullptr)
            continue;

        const auto& columns = first->getProperties();
        juce::Array<int> widths;
        for (int c = 0; c < columns.size(); ++c)
        {
            int width = 0;
            for (const auto& r : *rows)
                width = juce::jmax (width, formatScalar (r[columns.getName (c)]).length());
            widths.add (width);
        }

        juce::String header ("  ");
        for (int c = 0; c < columns.size(); ++c)
        {
            const auto name = columns.getName (c).toString();
            widths.set (c, juce::jmax (widths[c], name.length()));
            header << name << juce::String::repeatedString (" ", widths[c] - name.length() + 2);
        }
        text << header.trimEnd() << "\n";

        for (const auto& r : *rows)
        {
            juce::String line ("  ");
            for (int c = 0; c < columns.size(); ++c)
            {
                const auto cell = formatScalar (r[columns.getName (c)]);
                line << cell;
                if (c + 1 < columns.size())
                    line << juce::String::repeatedString (" ", widths[c] - cell.length() + 2);
            }
            text << line.trimEnd() << "\n";
        }
    }

    return text;
}

juce::String HostReport::toJson() const
{
    auto root = new juce::DynamicObject();
    for (const auto& entry : entries)
        root->setProperty (entry.key, entry.value);
    return juce::JSON::toString (juce::var (root), true) + "\n";
}
