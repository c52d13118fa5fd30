// The design file: one record a line, words separated by blanks, KEY=VALUE for what a record
// may be given. Every fault names the file and the line, and ends the reading at once.
#include "design.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace design {

namespace {

// Holds the state of one reading: Record passes a line's words to the method for its kind, which
// fills `design` or stops through Fault. Names are looked up as soon as they are read, so a
// material must come before the sections made of it, and a section before the `members` records
// that use it.
struct Reader {
    explicit Reader(const std::string& name) : file(name) {}

    // A reference, so the string given to the constructor must outlive the Reader.
    const std::string& file;
    // Counts from 1 and includes blank and comment lines, because ReadDesign increments it before
    // looking at the text.
    int line = 0;
    DesignFile design;
    std::set<std::string> given; // records that may be given once
    bool anyRecord = false;      // a record other than `units` has been read
    bool unitsGiven = false;

    // Being [[noreturn]], it lets ReadCurve end in a call to it without a return value, and lets
    // callers go on using what they have just tested without an else branch.
    [[noreturn]] void Fault(const std::string& what) const
    {
        throw BadDesign(file + ": line " + std::to_string(line) + ": " + what);
    }

    double Positive(const std::string& key, const std::string& text) const
    {
        // strtod sets errno on a range error but does not clear it on success, so a value left by
        // an earlier call would be taken for this one's.
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so anything but the terminator there
        // is trailing text: "1.2e3" gives 1200, while "12kN" is refused.
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value) ||
            !(value > 0))
            Fault(key + ": \"" + text + "\" is not a positive finite number");
        return value;
    }

    void Once(const std::string& record)
    {
        if (!given.insert(record).second)
            Fault(record + " is given twice");
    }

    // KEY=VALUE words after the first `from` words, each key one of `keys`.
    std::map<std::string, std::string> Keys(const std::vector<std::string>& words, size_t from,
                                            const std::set<std::string>& keys) const
    {
        std::map<std::string, std::string> values;
        for (size_t i = from; i < words.size(); i++) {
            // Only the first '=' splits the word: k=1=2 gives the key k and the value "1=2", which
            // Positive then refuses. An empty value gets through here too and is left to whoever
            // reads it.
            const size_t equals = words[i].find('=');
            if (equals == std::string::npos)
                Fault("\"" + words[i] + "\" is not KEY=VALUE");
            const std::string key = words[i].substr(0, equals);
            if (keys.count(key) == 0)
                Fault(words[0] + ": unknown key \"" + key + "\"");
            if (!values.emplace(key, words[i].substr(equals + 1)).second)
                Fault(words[0] + ": " + key + " is given twice");
        }
        return values;
    }

    void Require(const std::map<std::string, std::string>& values, const std::string& record,
                 const char* key) const
    {
        if (values.count(key) == 0)
            Fault(record + ": " + key + " is missing");
    }

    // `count` includes the record's own word, while the message counts only the values after it: a
    // bare `code`, checked against 2, reports 1 expected and 0 given.
    void Count(const std::vector<std::string>& words, size_t count) const
    {
        if (words.size() != count)
            Fault(words[0] + ": " + std::to_string(count - 1) + " values expected, " +
                  std::to_string(words.size() - 1) + " given");
    }

    void ReadCode(const std::vector<std::string>& words)
    {
        Count(words, 2);
        Once("code");
        if (words[1] == "EC3")
            design.code = Code::EC3;
        else if (words[1] == "AISC")
            design.code = Code::AISC;
        else
            Fault("unknown code \"" + words[1] + "\" (EC3 or AISC)");
    }

    void ReadGamma(const std::vector<std::string>& words)
    {
        Count(words, 2);
        // The record's own word is the key, so gamma_M0 and gamma_M1 may each be given once. The
        // conditional below yields the field itself, which is then assigned.
        Once(words[0]);
        (words[0] == "gamma_M0" ? design.gammaM0 : design.gammaM1) = Positive(words[0], words[1]);
    }

    // Returns an index, or -1 when the name is not there. Indices stay good while the lists grow,
    // where pointers into the vectors would not. Any `what` other than "material" searches the
    // sections.
    int Find(const std::string& name, const std::string& what) const
    {
        const auto named = [&](const auto& list) {
            for (size_t i = 0; i < list.size(); i++)
                if (list[i].name == name)
                    return static_cast<int>(i);
            return -1;
        };
        return what == "material" ? named(design.materials) : named(design.sections);
    }

    void ReadMaterial(const std::vector<std::string>& words)
    {
        if (words.size() < 2)
            Fault("material: a name expected");
        if (Find(words[1], "material") >= 0)
            Fault("material " + words[1] + " is given twice");
        const auto values = Keys(words, 2, {"E", "fy", "density"});
        Require(values, "material", "E");
        Require(values, "material", "fy");
        Material m;
        m.name = words[1];
        m.E = Positive("E", values.at("E"));
        m.fy = Positive("fy", values.at("fy"));
        if (values.count("density") != 0)
            m.density = Positive("density", values.at("density"));
        design.materials.push_back(m);
    }

    Curve ReadCurve(const std::string& text) const
    {
        static const std::pair<const char*, Curve> curves[] = {
            {"a0", Curve::a0}, {"a", Curve::a}, {"b", Curve::b}, {"c", Curve::c}, {"d", Curve::d}};
        for (const auto& [name, curve] : curves)
            if (text == name)
                return curve;
        Fault("unknown curve \"" + text + "\" (a0, a, b, c or d)");
    }

    void ReadSection(const std::vector<std::string>& words)
    {
        if (words.size() < 2)
            Fault("section: a name expected");
        if (Find(words[1], "section") >= 0)
            Fault("section " + words[1] + " is given twice");
        const auto values = Keys(words, 2, {"A", "I", "Iout", "material", "curve", "D", "B", "t"});
        for (const char* key : {"A", "I", "material"})
            Require(values, "section", key);
        // Checked but not kept, as Section has no fields for them.
        for (const char* key : {"D", "B", "t"}) // the dimensions, as a catalogue states them
            if (values.count(key) != 0)
                Positive(key, values.at(key));
        Section s;
        s.name = words[1];
        s.A = Positive("A", values.at("A"));
        s.I = Positive("I", values.at("I"));
        // Without Iout the section is taken to be as stiff out of the plane as in it.
        s.Iout = values.count("Iout") != 0 ? Positive("Iout", values.at("Iout")) : s.I;
        // An index into this file's own materials; AddCatalogue shifts it when the section joins
        // another design.
        s.material = Find(values.at("material"), "material");
        if (s.material < 0)
            Fault("unknown material \"" + values.at("material") + "\"");
        // A missing curve is no fault yet, because the `code` record may come later in the file.
        // ReadDesign checks it after the last record, and AddCatalogue does so for a catalogue's
        // sections.
        if (values.count("curve") != 0) {
            s.curve = ReadCurve(values.at("curve"));
            s.curveGiven = true;
        }
        design.sections.push_back(s);
    }

    // N or N-M (either way round), separated by commas, as --influence-members takes them.
    std::vector<int> List(const std::string& text) const
    {
        std::vector<int> list;
        size_t at = 0;
        // Reads the digits at `at` and moves past them. Nine digits are the most it takes:
        // 999999999 still fits a 32-bit int, so atoi cannot overflow.
        const auto whole = [&] {
            const size_t start = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                at++;
            if (at == start || at - start > 9)
                Fault("members: \"" + text + "\" is not a list of member numbers");
            return std::atoi(text.substr(start, at - start).c_str());
        };
        // Each pass takes one N or N-M, then returns at the end of the text or steps over a comma.
        // A trailing comma therefore starts another pass, in which whole() faults for want of a
        // digit.
        while (true) {
            const int first = whole();
            int last = first;
            if (at < text.size() && text[at] == '-') {
                at++;
                last = whole();
            }
            // Steps towards `last` from either side and tests after adding, so both ends are
            // included: 3-5 gives 3, 4, 5, 5-3 gives 5, 4, 3, and a lone 7 gives 7 once.
            for (int n = first;; n += last >= first ? 1 : -1) {
                list.push_back(n);
                if (n == last)
                    break;
            }
            if (at == text.size())
                return list;
            if (text[at] != ',')
                Fault("members: \"" + text + "\" is not a list of member numbers");
            at++;
        }
    }

    // `members LIST SECTION ...`, or `size LIST GROUP ...` for a group to be sized.
    void ReadMembers(const std::vector<std::string>& words)
    {
        const bool size = words[0] == "size";
        if (words.size() < 3)
            Fault(words[0] + ": a list of members and " + (size ? "a group" : "a section") +
                  " expected");
        const std::vector<int> list = List(words[1]);
        MemberDesign d;
        if (size) {
            const auto named = std::find(design.groups.begin(), design.groups.end(), words[2]);
            // For a new name this is the list's present size, which is where push_back will put
            // it: with two groups known, a third gets 2. It is worked out first because push_back
            // may invalidate `named`.
            d.group = static_cast<int>(named - design.groups.begin());
            if (named == design.groups.end())
                design.groups.push_back(words[2]);
        } else {
            d.section = Find(words[2], "section");
            if (d.section < 0)
                Fault("unknown section \"" + words[2] + "\"");
        }
        const auto values = Keys(words, 3, {"k", "kout", "Lout"});
        // Both would set the same out-of-plane buckling length, so accepting the pair would mean
        // silently dropping one.
        if (values.count("kout") != 0 && values.count("Lout") != 0)
            Fault(words[0] + ": kout and Lout are both given");
        d.line = line;
        if (values.count("k") != 0)
            d.k = Positive("k", values.at("k"));
        if (values.count("kout") != 0)
            d.kout = Positive("kout", values.at("kout"));
        if (values.count("Lout") != 0)
            d.Lout = Positive("Lout", values.at("Lout"));
        // ReadDesign sizes design.members to the truss before the first record, so its size is the
        // bound. List yields no negative numbers, and the upper end is all that needs testing.
        const int members = static_cast<int>(design.members.size());
        for (const int member : list) {
            if (member >= members)
                Fault("member " + std::to_string(member) + " is not in the truss (members 0 to " +
                      std::to_string(members - 1) + ")");
            MemberDesign& slot = design.members[static_cast<size_t>(member)];
            // A slot is free while both indices are -1. This catches overlaps between records,
            // between `members` and `size`, and within one list: 2,1-3 faults at its second 2,
            // since the slot was filled earlier in this loop.
            if (slot.section >= 0 || slot.group >= 0)
                Fault("member " + std::to_string(member) + " is given a section twice (line " +
                      std::to_string(slot.line) + " and this one)");
            slot = d;
        }
    }

    void ReadDeflection(const std::vector<std::string>& words)
    {
        Count(words, 3);
        Deflection d;
        d.name = words[1];
        d.line = line;
        const std::string& limit = words[2];
        // The first five characters decide the form, and the rest is the divisor: span/300 stores
        // 300. The span is not known while reading, so no length is worked out here.
        if (limit.compare(0, 5, "span/") == 0) {
            d.perSpan = true;
            d.divisor = Positive("deflection", limit.substr(5));
        } else {
            d.limit = Positive("deflection", limit);
        }
        design.deflections.push_back(d);
    }

    // `units FORCE,LENGTH`, the first record if it is there at all.
    void ReadUnits(const std::vector<std::string>& words)
    {
        Count(words, 2);
        if (unitsGiven)
            Fault("units is given twice");
        const size_t comma = words[1].find(',');
        // Refuses a word with no comma or with nothing on one side of its first comma, such as
        // "kN", ",m" or "kN,". Whether the two names are known units is not tested here.
        if (comma == std::string::npos || comma == 0 || comma + 1 == words[1].size())
            Fault("units: \"" + words[1] + "\" is not FORCE,LENGTH");
        design.force = words[1].substr(0, comma);
        design.length = words[1].substr(comma + 1);
        design.unitsLine = line;
        unitsGiven = true;
    }

    void Record(const std::vector<std::string>& words)
    {
        const std::string& kind = words[0];
        // A second `units` straight after the first leaves anyRecord false and goes on to
        // ReadUnits, which reports it as given twice; after some other record it is refused here.
        if (kind == "units" && anyRecord)
            Fault("units: must be the first record");
        anyRecord = anyRecord || kind != "units";
        if (kind == "units")
            ReadUnits(words);
        else if (kind == "code")
            ReadCode(words);
        else if (kind == "gamma_M0" || kind == "gamma_M1")
            ReadGamma(words);
        else if (kind == "material")
            ReadMaterial(words);
        else if (kind == "section")
            ReadSection(words);
        else if (kind == "members" || kind == "size")
            ReadMembers(words);
        else if (kind == "deflection")
            ReadDeflection(words);
        else
            Fault("unknown record \"" + kind + "\"");
    }
};

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts the line even
    // inside a word, so no name can contain one. The extraction below also swallows a carriage
    // return at the line's end.
    std::istringstream in(text.substr(0, text.find('#')));
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

DesignFile ReadDesign(std::istream& in, const std::string& file, int members)
{
    Reader reader(file);
    reader.design.file = file;
    // The slots start with section and group at -1, which ReadMembers takes as free and the check
    // after the loop as not named. A catalogue has no slots, so both closing checks pass over it.
    reader.design.members.resize(static_cast<size_t>(members));
    for (std::string text; std::getline(in, text);) {
        reader.line++;
        const std::vector<std::string> words = Words(text);
        if (!words.empty())
            reader.Record(words);
    }
    // getline also fails at the ordinary end of the input; only badbit tells a read error from
    // that.
    if (in.bad())
        throw BadDesign(file + ": cannot be read");
    const DesignFile& d = reader.design;
    for (size_t m = 0; m < d.members.size(); m++)
        if (d.members[m].section < 0 && d.members[m].group < 0)
            throw BadDesign(file + ": member " + std::to_string(m) + " has no section");
    if (d.code == Code::EC3)
        for (const MemberDesign& m : d.members) {
            if (m.section < 0)
                continue; // sized from a catalogue, whose sections have their curves
            const Section& s = d.sections[static_cast<size_t>(m.section)];
            if (!s.curveGiven) {
                // By now `line` stands at the end of the file, so it is set back for Fault to name
                // the record that gave the member this section.
                reader.line = m.line;
                reader.Fault("section " + s.name + " has no buckling curve, which EC3 needs");
            }
        }
    return reader.design;
}

void CheckNames(const DesignFile& design, const std::vector<std::string>& loadings)
{
    // Names must match exactly. With no loadings the first deflection faults, while a design
    // without deflections passes.
    for (const Deflection& d : design.deflections) {
        bool found = false;
        for (const std::string& name : loadings)
            found = found || name == d.name;
        if (!found)
            throw BadDesign(design.file + ": line " + std::to_string(d.line) + ": deflection: \"" +
                            d.name + "\" is no case or combination");
    }
}

} // namespace design
