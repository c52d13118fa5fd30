/*
 * Turns the text of each study option into a StudyOptions, then checks what was gathered as a
 * whole. StudyOption takes one option at a time and judges its text alone, using the small readers
 * above it, which work by an index into the full text. CheckStudyOptions belongs after the last
 * option, because a combination or an envelope may name something given later on the command line.
 * Terms keep their position and length so that this second pass can still put a caret under the
 * right word. An error ends in BadUsage, which does not return, so the readers carry on without
 * error codes.
 */
#include "study_options.h"

#include "sizes.h"
#include "usage.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

// A typed name may not equal LoadsCase; SelfCase is taken only when self-weight is asked for, and
// is otherwise free for use.
const char* const LoadsCase = "loads";
const char* const SelfCase = "self";

namespace {

// Names that the report's own files and sections use.
const char* const Reserved[] = {"train", "envelope", "influence", "design"};

// The text of an option's value with a caret line under `length` characters from `at`.
std::string Pointing(const std::string& text, size_t at, size_t length)
{
    // A zero length still gives one caret, so that something missing at the end of the text can be
    // pointed at: for "A=" with `at` 2 the caret stands just past the equals sign.
    return "\n  " + text + "\n  " + std::string(at, ' ') +
           std::string(length == 0 ? 1 : length, '^');
}

// Callers rely on this not returning: they use the value they have just tested without an else
// branch.
[[noreturn]] void BadValue(const char* option, const std::string& text, size_t at, size_t length,
                           const std::string& what)
{
    BadUsage(std::string(option) + ": " + what + Pointing(text, at, length));
}

// The cast is needed because the <cctype> functions are undefined for a negative char, which a
// byte above 127 can be.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Gives 0 when no name starts at `at`, the end of the text included, and callers take 0 as the
// error. "A1+B" from 0 gives 2, and "1A" gives 0.
size_t NameLength(const std::string& text, size_t at)
{
    size_t end = at;
    if (end < text.size() && IsNameStart(text[end]))
        for (end++; end < text.size() && IsNameChar(text[end]); end++) {
        }
    return end - at;
}

// NAME=REST: the name, checked, and where REST starts.
size_t SplitName(const char* option, const std::string& text, const char* rest, std::string& name)
{
    const size_t equals = text.find('=');
    // The name has to run right up to the equals sign: "A B=x" has a name of length 1 but its
    // equals sign at 3, so it is refused.
    const size_t length = NameLength(text, 0);
    if (equals == std::string::npos)
        BadValue(option, text, 0, text.size(), std::string("not NAME=") + rest);
    // The test for 0 is not redundant: in "=x" both the length and the position are 0, and the
    // empty name would pass as equal.
    if (length != equals || equals == 0)
        BadValue(option, text, 0, equals,
                 "a name is letters, digits and _, starting with a letter or _");
    name = text.substr(0, equals);
    for (const char* reserved : Reserved)
        if (name == reserved)
            BadValue(option, text, 0, equals, "\"" + name + "\" is a name the report uses itself");
    // This may be the end of the text, when nothing follows the equals sign. Each caller's own
    // reading refuses that, with a message that suits the option.
    return equals + 1;
}

// The extent of a decimal number at `at`: digits with at most one point, an exponent.
size_t NumberLength(const std::string& text, size_t at)
{
    // Only the extent is measured here, without a sign. Forms that strtod would also accept, such
    // as hexadecimal, "inf" and "nan", therefore do not count as numbers.
    size_t end = at;
    const auto digits = [&] {
        size_t count = 0;
        for (; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])); end++)
            count++;
        return count;
    };
    size_t count = digits();
    if (end < text.size() && text[end] == '.') {
        end++;
        count += digits();
    }
    // Digits on one side of the point are enough, so "5." and ".5" pass, while a lone "." gives 0.
    if (count == 0)
        return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            exponent++;
        // The exponent is taken only if a digit follows it. "1.5e-3" gives 6, but "2e" gives 1 and
        // leaves the "e" for the caller to object to.
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            end = exponent;
            digits();
        }
    }
    return end - at;
}

// A finite number from `at`, with an optional sign; `length` is set to its extent.
bool ReadNumber(const std::string& text, size_t at, double& value, size_t& length)
{
    size_t start = at;
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        start++;
    const size_t digits = NumberLength(text, start);
    if (digits == 0)
        return false;
    // Set before the test for finiteness, so a number that overflows returns false with its extent
    // known: "1e999" gives a length of 5.
    length = start + digits - at;
    // Cutting the text to the measured extent keeps strtod from reading further than NumberLength
    // allowed: of "0x10" it sees only "0".
    value = std::strtod(text.substr(at, length).c_str(), nullptr);
    return std::isfinite(value);
}

// Only ParseExpression calls this, so spaces are accepted between the parts of a combination but
// not in lists, trains or envelopes.
void SkipSpaces(const std::string& text, size_t& at)
{
    while (at < text.size() && text[at] == ' ')
        at++;
}

// EXPR: terms [+|-] [FACTOR *] NAME, the first sign optional.
std::vector<Term> ParseExpression(const std::string& text, size_t at)
{
    // For "C=1.35*loads - 0.9*wind" the reading starts at 2 and gives two terms, 1.35 of loads and
    // -0.9 of wind. Positions count from the start of the whole text, name included, so that
    // carets line up when it is printed.
    const char* option = "--combination";
    std::vector<Term> terms;
    SkipSpaces(text, at);
    if (at == text.size())
        BadValue(option, text, at, 1, "the expression is empty");
    while (at < text.size()) {
        double sign = 1;
        if (text[at] == '+' || text[at] == '-') {
            sign = text[at] == '-' ? -1 : 1;
            at++;
            SkipSpaces(text, at);
        } else if (!terms.empty()) {
            // Only the first term may go without a sign; in "A B" the caret falls under B.
            BadValue(option, text, at, 1, "+ or - expected between two terms");
        }
        double factor = 1;
        size_t length = 0;
        // The sign has been consumed by now, so a factor can only start with a digit or a point. A
        // second sign, as in "+-A" or "2*-A", reaches the name check below and fails there.
        if (at < text.size() &&
            (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.')) {
            if (!ReadNumber(text, at, factor, length))
                BadValue(option, text, at, NumberLength(text, at),
                         "the factor is not a finite number");
            at += length;
            SkipSpaces(text, at);
            // The star is required after a factor, so "2A" is an error and not twice A.
            if (at == text.size() || text[at] != '*')
                BadValue(option, text, at, 1, "* expected after the factor");
            at++;
            SkipSpaces(text, at);
        }
        length = NameLength(text, at);
        // This also catches a sign or a star with nothing after it: in "A +" the caret stands past
        // the end.
        if (length == 0)
            BadValue(option, text, at, 1, "a case name expected");
        // Whether the name exists cannot be known yet; CheckTerms looks it up later and uses the
        // position and length stored here for its caret.
        terms.push_back({sign * factor, text.substr(at, length), at, length});
        at += length;
        SkipSpaces(text, at);
    }
    return terms;
}

// A list of whole numbers: N or N-M (either way round), separated by commas. No truss has a
// number above `last`, nor a list of more than last + 1 distinct numbers, so neither is read
// further.
std::vector<int> ParseList(const char* option, const std::string& text, const char* what, int last)
{
    std::vector<int> list;
    if (text.empty())
        BadUsage(std::string(option) + ": the list of " + what + "s is empty");
    size_t at = 0;
    // Reads one whole number from `start` and moves `at` past it. An empty run of digits is
    // refused, which covers "3,", "3-" and ",3".
    const auto whole = [&](size_t start) {
        size_t end = start;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            end++;
        // Nine digits at most keep the value within an int, so that atoi cannot overflow before
        // the comparison with `last`.
        if (end == start || end - start > 9)
            BadValue(option, text, start, end - start,
                     std::string("a ") + what + " number expected");
        const int value = std::atoi(text.substr(start, end - start).c_str());
        if (value > last)
            BadValue(option, text, start, end - start,
                     std::to_string(value) + " is above " + std::to_string(last) + ", the last " +
                         what + " a truss can have");
        at = end;
        return value;
    };
    while (true) {
        const int first = whole(at);
        int end = first;
        if (at < text.size() && text[at] == '-')
            end = whole(at + 1);
        // The number is added before the test for the end, so a single number, where first and end
        // are equal, is added once. "3-5,8" gives 3, 4, 5, 8 and "5-3" gives 5, 4, 3: the order
        // typed is kept, which matters for a path.
        for (int n = first;; n += end >= first ? 1 : -1) {
            list.push_back(n);
            if (n == end)
                break;
        }
        // The numbers run from 0 to `last`, so a longer list must repeat one. Testing after each
        // range bounds the memory used, since one range adds at most last + 1 numbers. A repeat in
        // a shorter list passes here; for the path, CheckStudyOptions finds it.
        if (list.size() > static_cast<size_t>(last) + 1)
            BadUsage(std::string(option) + ": \"" + text + "\" lists more " + what +
                     "s than a truss has, so one at least twice");
        if (at == text.size())
            return list;
        if (text[at] != ',')
            BadValue(option, text, at, 1, ", or - expected");
        at++;
    }
}

void ParseDirection(StudyOptions& study, const std::string& text)
{
    // One sign at most is removed, so "--x" is refused. "-y" sets direction 1 and load -1; "x" and
    // "+x" both set direction 0 and load 1.
    const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
    const std::string axis = signed_ ? text.substr(1) : text;
    if (axis != "x" && axis != "y")
        BadUsage("--influence-direction: \"" + text + "\" is not x, y, -x or -y");
    study.direction = axis == "x" ? 0 : 1;
    study.load = signed_ && text[0] == '-' ? -1 : 1;
    // Records that the option was typed, which the direction and load alone cannot show, so that
    // CheckStudyOptions can refuse it without a path.
    study.directionGiven = true;
}

// A train is placed with each of its axles on each path node, both ways, and each placement
// adds the axles the path then holds: a train of as many axles as a path can have nodes keeps
// that work within 2 × 100 × 100 placements of at most 100 axles, whatever is typed.
constexpr size_t MostAxles = MaxNodes;

// P1@0,P2@S2,...: axle loads and their distances behind the first, from `at`.
std::vector<Axle> ParseTrain(const std::string& text, size_t at)
{
    const char* option = "--train";
    std::vector<Axle> axles;
    while (true) {
        // Tested before an axle is read, so a train of exactly MostAxles passes: its text ends,
        // and the function returns, before this is reached again.
        if (axles.size() == MostAxles)
            BadValue(option, text, at, 1,
                     "a train has at most " + std::to_string(MostAxles) +
                         " axles, as many as a path can have nodes");
        Axle axle{};
        size_t length = 0;
        if (!ReadNumber(text, at, axle.load, length))
            BadValue(option, text, at, 1, "an axle load expected (a finite number)");
        at += length;
        if (at == text.size() || text[at] != '@')
            BadValue(option, text, at, 1, "@ expected after the axle load");
        at++;
        if (!ReadNumber(text, at, axle.offset, length) || axle.offset < 0)
            BadValue(option, text, at, length == 0 ? 1 : length,
                     "the axle's distance behind the first axle expected (0 or more)");
        // Offsets are measured from the first axle, so its own must be 0. The later ones need only
        // be 0 or more, in whatever order they are typed.
        if (axles.empty() && axle.offset != 0)
            BadValue(option, text, at, length, "the first axle stands at 0");
        at += length;
        axles.push_back(axle);
        if (at == text.size())
            return axles;
        if (text[at] != ',')
            BadValue(option, text, at, 1, ", expected between two axles");
        at++;
    }
}

} // namespace

// Keep this list in step with the branches of StudyOption: its last branch takes whatever is left
// as --envelope, so a name added only here would be read as one.
bool IsStudyOption(const std::string& option)
{
    for (const char* name : {"--case", "--combination", "--influence", "--influence-direction",
                             "--influence-members", "--train", "--lane", "--envelope"})
        if (option == name)
            return true;
    return false;
}

// `value` must not be null, as a std::string is built from it. Repeating --influence,
// --influence-direction or --influence-members replaces the earlier value; the other options add
// an entry each time.
void StudyOption(StudyOptions& study, const std::string& option, const char* value)
{
    const std::string text = value;
    if (option == "--case") {
        std::string name;
        // The split is at the first equals sign, so a file name may itself contain one: "A=x=y"
        // names the file "x=y".
        const size_t file = SplitName("--case", text, "FILE", name);
        if (file == text.size())
            BadValue("--case", text, file, 1, "the file name is empty");
        study.cases.push_back({name, text.substr(file)});
    } else if (option == "--combination") {
        std::string name;
        const size_t expression = SplitName("--combination", text, "EXPR", name);
        // The whole text is stored beside the terms because their positions index into it.
        study.combinations.push_back({name, text, ParseExpression(text, expression)});
    } else if (option == "--influence") {
        study.path = text;
        study.pathNodes = ParseList("--influence", text, "path node", MaxLastNode);
    } else if (option == "--influence-direction") {
        ParseDirection(study, text);
    } else if (option == "--influence-members") {
        study.influenceMembers = ParseList("--influence-members", text, "member", MaxLastMember);
    } else if (option == "--train") {
        MovingOption train;
        size_t axles = 0;
        // Without an equals sign the value is all axles and starts at 0. The default name skips
        // SplitName, which would refuse "train" as reserved, so it cannot clash with a typed name,
        // only with another unnamed train.
        if (text.find('=') == std::string::npos)
            train.name = "train";
        else
            axles = SplitName("--train", text, "P1@0,P2@S2,...", train.name);
        train.axles = ParseTrain(text, axles);
        study.moving.push_back(train);
    } else if (option == "--lane") {
        MovingOption lane;
        lane.lane = true;
        const size_t at = SplitName("--lane", text, "W", lane.name);
        size_t length = 0;
        // The number has to use up the rest of the text, so "L=5kN" is refused with the carets
        // under all of "5kN".
        if (!ReadNumber(text, at, lane.loadPerLength, length) || at + length != text.size())
            BadValue("--lane", text, at, text.size() - at,
                     "the load per unit length is not a finite number");
        study.moving.push_back(lane);
    } else {
        EnvelopeOption envelope;
        envelope.text = text;
        size_t at = SplitName("--envelope", text, "A,B,...", envelope.name);
        while (true) {
            const size_t length = NameLength(text, at);
            if (length == 0)
                BadValue("--envelope", text, at, 1, "a name expected");
            // An envelope's names reuse Term for its position and length; the factor of 1 is only
            // there to fill it.
            envelope.over.push_back({1, text.substr(at, length), at, length});
            at += length;
            if (at == text.size())
                break;
            if (text[at] != ',')
                BadValue("--envelope", text, at, 1, ", expected between two names");
            at++;
        }
        study.envelopes.push_back(envelope);
    }
}

// The pointer leads into study.moving, so it holds only as long as that vector is not changed.
// Names are known to be unique only once CheckNamesOnce has passed.
const MovingOption* FindMoving(const StudyOptions& study, const std::string& name)
{
    for (const MovingOption& m : study.moving)
        if (m.name == name)
            return &m;
    return nullptr;
}

namespace {

void CheckNamesOnce(const StudyOptions& study)
{
    // Cases, combinations, moving loads and envelopes share one set of names, because an
    // expression or an envelope refers to a name without saying of which kind it is.
    std::vector<std::string> names = {LoadsCase};
    if (study.selfWeight)
        names.emplace_back(SelfCase);
    // The text passed in has to start with the name, since the carets are put under its first
    // characters.
    const auto add = [&](const char* option, const std::string& name, const std::string& text) {
        for (const std::string& known : names)
            if (known == name)
                BadValue(option, text, 0, name.size(),
                         name == LoadsCase  ? "\"loads\" is loads.txt's case"
                         : name == SelfCase ? "\"self\" is the case of --self-weight"
                                            : "the name \"" + name + "\" is given twice");
        names.push_back(name);
    };
    for (const CaseOption& c : study.cases)
        add("--case", c.name, c.name + "=" + c.file);
    for (const CombinationOption& c : study.combinations)
        add("--combination", c.name, c.expression);
    for (const MovingOption& m : study.moving)
        add(m.lane ? "--lane" : "--train", m.name, m.name + "=...");
    for (const EnvelopeOption& e : study.envelopes)
        add("--envelope", e.name, e.text);
}

bool IsCase(const StudyOptions& study, const std::string& name)
{
    // "self" counts as a case only with self-weight; without it the name is unknown unless a
    // --case defines it.
    bool known = name == LoadsCase || (study.selfWeight && name == SelfCase);
    for (const CaseOption& k : study.cases)
        known = known || k.name == name;
    return known;
}

bool IsCombination(const StudyOptions& study, const std::string& name)
{
    for (const CombinationOption& k : study.combinations)
        if (k.name == name)
            return true;
    return false;
}

void CheckEnvelope(const StudyOptions& study, const EnvelopeOption& e)
{
    for (size_t i = 0; i < e.over.size(); i++) {
        const Term& term = e.over[i];
        // Another envelope's name is not accepted here, so envelopes cannot be nested.
        if (!IsCase(study, term.name) && !IsCombination(study, term.name) &&
            FindMoving(study, term.name) == nullptr)
            BadValue("--envelope", e.text, term.at, term.length,
                     "no case, combination or moving load is named \"" + term.name + "\"");
        // Comparing only with earlier names puts the caret under the second mention, not the
        // first.
        for (size_t j = 0; j < i; j++)
            if (e.over[j].name == term.name)
                BadValue("--envelope", e.text, term.at, term.length,
                         "\"" + term.name + "\" is named twice");
    }
}

void CheckTerms(const StudyOptions& study, const CombinationOption& c)
{
    for (size_t i = 0; i < c.terms.size(); i++) {
        const Term& term = c.terms[i];
        // Asked before the general lookup, which would only say that the name is unknown. It also
        // refuses a combination that names itself, as in "A=A", so no order of summing or cycle
        // has to be dealt with.
        if (IsCombination(study, term.name))
            BadValue("--combination", c.expression, term.at, term.length,
                     "\"" + term.name + "\" is a combination; a combination sums cases");
        if (!IsCase(study, term.name) && FindMoving(study, term.name) == nullptr)
            BadValue("--combination", c.expression, term.at, term.length,
                     "no case or moving load is named \"" + term.name + "\"");
        // A repeated name is refused, not added up: "C=A + 0.5*A" fails at the second A.
        for (size_t j = 0; j < i; j++)
            if (c.terms[j].name == term.name)
                BadValue("--combination", c.expression, term.at, term.length,
                         "\"" + term.name + "\" is named twice; give each case one factor");
    }
}

} // namespace

void CheckStudyOptions(const StudyOptions& study)
{
    // Runs first, so that the lookups after it find one meaning at most for a name.
    CheckNamesOnce(study);
    for (const CombinationOption& c : study.combinations)
        CheckTerms(study, c);
    for (const EnvelopeOption& e : study.envelopes)
        CheckEnvelope(study, e);
    // An empty path means that --influence was not given, because ParseList does not return an
    // empty list.
    for (const MovingOption& m : study.moving)
        if (study.pathNodes.empty())
            BadUsage(m.lane ? "--lane: the lane needs a path to lie along (--influence PATH)"
                            : "--train: the train needs a path to move along (--influence PATH)");
    if (study.pathNodes.empty() && !study.influenceMembers.empty())
        BadUsage("--influence-members: the influence lines need a path (--influence PATH)");
    if (study.pathNodes.empty() && study.directionGiven)
        BadUsage("--influence-direction: the unit load needs a path (--influence PATH)");
    const std::vector<int>& path = study.pathNodes;
    // No path at all is fine and passes; a path such as "4" or "4-4" is the single node refused
    // here.
    if (path.size() == 1)
        BadUsage("--influence: the path \"" + study.path +
                 "\" is one node; a load needs two to travel");
    // Catches repeats that ranges hide: "1-3,2" expands to 1, 2, 3, 2 and is refused for node 2.
    // Comparing every pair is affordable because ParseList limits the length.
    for (size_t i = 0; i < path.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (path[j] == path[i])
                BadUsage("--influence: node " + std::to_string(path[i]) + " is on the path \"" +
                         study.path + "\" twice");
}

bool HasCases(const StudyOptions& study)
{
    // A path alone does not count: --influence without a moving load, case, combination, envelope
    // or self-weight gives false.
    return !study.cases.empty() || !study.combinations.empty() || !study.moving.empty() ||
           !study.envelopes.empty() || study.selfWeight;
}
