#include "input.h"

#include "messages.h"
#include "model.h"
#include "numbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <string>

namespace {

// Where the reader stands, for the messages.
const char* infile;     // name of the file being read
const char* recordkind; // what its records are called
int recordno;           // position of the current record in its file, from 1; 0 outside records
int announced;          // records the count announced; -1 in a list that ends at a terminator
std::string token;      // the token just read

// The record of each member and node slot that last gave it, 0 while none has; each reading
// starts with none, so that the stage can run more than once in a process.
int MemberRecord[MaxMembers];
int NodeRecord[MaxNodes];
// The loads file as the messages name it: loads.txt, or a load case's file.
const char* loadsfile;
// The record of the loads file that gave each degree of freedom its load.
int LoadRecord[MaxDofs];
// The restrained degrees of freedom in the order of the support records that first restrain
// them, with those records; LastHeld is the last in use. A load case meets the supports in
// the order the supports' reading met them.
int HeldDof[MaxDofs];
int HeldRecord[MaxDofs];
int LastHeld;

// Tokens longer than this are shown cut, with their length, so that a message stays a line.
constexpr size_t ShownBytes = 40;
// No number needs more characters than this; a longer token is read no further, so that a file
// of one endless token (a device, a file of zero bytes) ends the reading at once.
constexpr size_t MaxTokenBytes = 1024;

// The token as the messages show it: bytes that do not print are written as \xHH.
std::string Quoted()
{
    static const char hex[] = "0123456789abcdef";
    const bool cut = token.size() > ShownBytes;
    std::string shown = "\"";
    for (size_t i = 0; i < token.size() && i < ShownBytes; i++) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += token[i];
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    if (token.size() > MaxTokenBytes)
        return shown + "...\" (a token of more than " + std::to_string(MaxTokenBytes) +
               " characters)";
    if (cut)
        return shown + "...\" (a token of " + std::to_string(token.size()) + " characters)";
    return shown + "\"";
}

// Where in the file the reader stands, for a message about `field`.
std::string Place(const std::string& field)
{
    std::string where = std::string(infile) + ": ";
    if (recordno > 0)
        where += std::string(recordkind) + " " + std::to_string(recordno) + ": ";
    return where + field + ": ";
}

[[noreturn]] void InputError(const std::string& field, const std::string& what)
{
    Fail(Place(field) + what);
}

void Warning(const std::string& what) { Warn(std::string(infile) + ": " + what); }

void BeginFile(const std::ifstream& in, const char* name, int openerrno, const char* kind)
{
    infile = name;
    recordkind = kind;
    recordno = 0;
    if (!in.is_open())
        Fail(std::string(name) + ": cannot be opened: " + std::strerror(openerrno));
}

// The next whitespace-separated token into `token`; false at the end of the file.
bool NextToken(std::ifstream& in)
{
    errno = 0;
    if (in >> std::setw(MaxTokenBytes + 1) >> token)
        return true;
    if (in.bad())
        Fail(std::string(infile) + ": cannot be read" +
             (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
    return false;
}

// The token must be the whole of what stream extraction of an int would read: an optional
// sign and decimal digits, inside the range of int.
int TokenAsInt(const char* field)
{
    const char* s = token.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(s, &end, 10);
    if (end == s || end != s + token.size() || token.size() > MaxTokenBytes)
        InputError(field, Quoted() + " is not a whole number");
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        InputError(field, Quoted() + " is beyond the range of a whole number");
    return static_cast<int>(value);
}

// The decimal form that stream extraction of a double reads: a sign, digits with at most one
// point among them, an exponent. strtod also takes hexadecimal, "inf" and "nan"; extraction
// does not.
bool IsDecimalReal(const char* s)
{
    int digits = 0;
    if (*s == '+' || *s == '-')
        s++;
    for (; std::isdigit(static_cast<unsigned char>(*s)); s++)
        digits++;
    if (*s == '.')
        for (s++; std::isdigit(static_cast<unsigned char>(*s)); s++)
            digits++;
    if (digits == 0)
        return false;
    if (*s == 'e' || *s == 'E') {
        s++;
        if (*s == '+' || *s == '-')
            s++;
        if (!std::isdigit(static_cast<unsigned char>(*s)))
            return false;
        while (std::isdigit(static_cast<unsigned char>(*s)))
            s++;
    }
    return *s == '\0';
}

// Extraction converts the decimal form with strtod in the "C" locale and fails on overflow,
// but keeps the result of an underflow; so does this.
double TokenAsReal(const char* field)
{
    const char* s = token.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(s, &end);
    if (!IsDecimalReal(s) || end != s + token.size() || token.size() > MaxTokenBytes) {
        if (end == s + token.size() && !std::isfinite(value))
            InputError(field, Quoted() + " is not a finite number");
        InputError(field, Quoted() + " is not a number");
    }
    if (errno == ERANGE && std::isinf(value))
        InputError(field, Quoted() + " is beyond the range of a double");
    return value;
}

// Outside the records of a counted file the only read that can meet the end is the count's.
[[noreturn]] void EndOfFile(const char* field)
{
    if (recordno == 0)
        InputError(field, "the count is missing: the file holds no token");
    if (announced >= 0)
        InputError(field, "the file ends here, but " + std::to_string(announced) +
                              " records were announced");
    InputError(field, "the file ends inside the record");
}

int ReadInt(std::ifstream& in, const char* field)
{
    if (!NextToken(in))
        EndOfFile(field);
    return TokenAsInt(field);
}

double ReadReal(std::ifstream& in, const char* field)
{
    if (!NextToken(in))
        EndOfFile(field);
    return TokenAsReal(field);
}

// The count is the last index of its list. Any negative count is an empty list; holding it at
// -1 keeps 2 × LastNode + 1 inside the range of int.
int ReadCount(std::ifstream& in, const char* field)
{
    const int last = ReadInt(in, field);
    return last < 0 ? -1 : last;
}

// The message of a count limit ends the run with status 0, once it is surely written.
[[noreturn]] void CountLimit(const char* message)
{
    if (CountLimitSeen != nullptr)
        CountLimitSeen(message);
    Say(message);
    std::exit(0);
}

void CheckLeftovers(std::ifstream& in)
{
    if (NextToken(in))
        Warning("tokens follow the last of the " + std::to_string(announced) +
                " announced records; is the count right?");
}

void CheckGivenTwice(int record[], int index, const char* what)
{
    if (record[index] != 0)
        Warning(std::string(what) + " " + std::to_string(index) + " is given twice (records " +
                std::to_string(record[index]) + " and " + std::to_string(recordno) +
                "); the later record is used");
    record[index] = recordno;
}

// A bar's axial rigidity is positive; zero or negative is probably a slip of the pen.
void CheckRigidity()
{
    const std::string member = "member " + std::to_string(Member);
    if (EA[Member] < 0)
        Warn(Place("axial rigidity") + Quoted() + " is negative, which no real bar has; " + member +
             " is analysed with it as given");
    else if (EA[Member] == 0)
        Warn(Place("axial rigidity") + Quoted() + " is zero; " + member +
             " carries no force and stiffens nothing");
}

std::string NodeRange()
{
    return "outside the nodes 0.." + std::to_string(LastNode) + " of nodes.txt";
}

void ReadMembers()
{
    BeginFile(mems, "members.txt", memsErrno, "member record");
    std::fill(MemberRecord, MemberRecord + MaxMembers, 0);
    LastMember = ReadCount(mems, "last member index");
    if (LastMember > MaxLastMember)
        CountLimit("Too many members\n");
    announced = LastMember + 1;
    for (tempint = 0; tempint <= LastMember; tempint++) {
        recordno = tempint + 1;
        Member = ReadInt(mems, "member number");
        if (Member < 0 || Member > LastMember)
            InputError("member number", Quoted() + " is outside 0.." + std::to_string(LastMember));
        End[0][Member] = ReadInt(mems, "end 0 node");
        End[1][Member] = ReadInt(mems, "end 1 node");
        EA[Member] = ReadReal(mems, "axial rigidity");
        CheckRigidity();
        CheckGivenTwice(MemberRecord, Member, "member");
    }
    recordno = 0;
    CheckLeftovers(mems);
    for (Member = 0; Member <= LastMember; Member++)
        if (MemberRecord[Member] == 0)
            Warning("no record gives member " + std::to_string(Member) +
                    "; it stays a bar of zero length at node 0");
    mems.close();
}

void ReadNodes()
{
    BeginFile(nods, "nodes.txt", nodsErrno, "node record");
    std::fill(NodeRecord, NodeRecord + MaxNodes, 0);
    LastNode = ReadCount(nods, "last node index");
    if (LastNode > MaxLastNode)
        CountLimit("Too many Nodes\n");
    announced = LastNode + 1;
    for (tempint = 0; tempint <= LastNode; tempint++) {
        recordno = tempint + 1;
        Node = ReadInt(nods, "node number");
        if (Node < 0 || Node > LastNode)
            InputError("node number", Quoted() + " is outside 0.." + std::to_string(LastNode));
        x[0][Node] = ReadReal(nods, "x coordinate");
        x[1][Node] = ReadReal(nods, "y coordinate");
        CheckGivenTwice(NodeRecord, Node, "node");
    }
    recordno = 0;
    CheckLeftovers(nods);
    for (Node = 0; Node <= LastNode; Node++)
        if (NodeRecord[Node] == 0)
            Warning("no record gives node " + std::to_string(Node) + "; it stays at (0, 0)");
    nods.close();
}

// Member ends can only be checked once the node count is known.
void CheckMemberEnds()
{
    infile = "members.txt";
    recordkind = "member record";
    for (Member = 0; Member <= LastMember; Member++)
        for (thisend = 0; thisend <= 1; thisend++) {
            Node = End[thisend][Member];
            if (Node >= 0 && Node <= LastNode)
                continue;
            recordno = MemberRecord[Member];
            const std::string field =
                (recordno > 0 ? "end " : "member " + std::to_string(Member) + ": end ") +
                std::to_string(thisend) + " node";
            InputError(field, "node " + std::to_string(Node) + " is " + NodeRange());
        }
}

void ClearWorkingArrays()
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        Load[this_dof] = 0;
        delta[this_dof] = 0;
        Fixed[this_dof] = 0;
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            K[this_dof][that_dof] = 0;
    }
}

// The model reads nothing after the terminating number; a token there is probably a record cut
// off by a terminator put too early.
void CheckAfterTerminator(std::ifstream& in, const char* listname)
{
    const std::string terminator = Quoted();
    if (NextToken(in))
        Warning("tokens follow the terminating negative node number " + terminator + " after the " +
                std::to_string(recordno - 1) + " " + listname + " read; they are ignored");
}

// Reads the node number of a load or support record into Node; false at the terminating
// negative number, or at the end of a file that lacks it.
bool StartListRecord(std::ifstream& in, const char* listname)
{
    if (!NextToken(in)) {
        Warning("the list ends without its terminating negative node number; the " +
                std::to_string(recordno - 1) + " " + listname + " read are used");
        return false;
    }
    Node = TokenAsInt("node number");
    if (Node < 0) {
        CheckAfterTerminator(in, listname);
        return false;
    }
    if (Node > LastNode)
        InputError("node number", Quoted() + " is " + NodeRange());
    return true;
}

void ReadDirection(std::ifstream& in)
{
    Direction = ReadInt(in, "direction");
    if (Direction != 0 && Direction != 1)
        InputError("direction", Quoted() + " is not a direction (0 for x, 1 for y)");
}

// A second load on one node and direction replaces the first, which is seldom what was meant.
void CheckLoadGivenTwice(int dof, double load)
{
    if (LoadRecord[dof] == 0)
        return;
    Warning("load record " + std::to_string(recordno) + ": the load " + NumberString(load) +
            " on node " + std::to_string(Node) + " in " + (Direction == 0 ? "x" : "y") +
            " replaces the load " + NumberString(Load[dof]) + " of load record " +
            std::to_string(LoadRecord[dof]) + " on the same node and direction");
}

void ReadLoads()
{
    BeginFile(lds, loadsfile, ldsErrno, "load record");
    announced = -1;
    for (recordno = 1; StartListRecord(lds, "loads"); recordno++) {
        ReadDirection(lds);
        const int dof = 2 * Node + Direction;
        const double load = ReadReal(lds, "load value");
        CheckLoadGivenTwice(dof, load);
        Load[dof] = load;
        LoadRecord[dof] = recordno;
    }
}

// A support takes the load on its own degree of freedom whole: it moves nothing and is not
// drawn, which is seldom what the load was written for.
void CheckLoadOnSupport()
{
    const int dof = 2 * Node + Direction;
    if (Load[dof] == 0)
        return;
    Warn(std::string(loadsfile) + ": load record " + std::to_string(LoadRecord[dof]) +
         ": the load " + NumberString(Load[dof]) + " on node " + std::to_string(Node) + " in " +
         (Direction == 0 ? "x" : "y") + " falls on a support (supports.txt support " + "record " +
         std::to_string(recordno) + "); the support takes it, and it is not drawn");
}

// The first support record of a degree of freedom restrains it.
void NoteHeld()
{
    const int dof = 2 * Node + Direction;
    if (Fixed[dof] != 0)
        return;
    LastHeld++;
    HeldDof[LastHeld] = dof;
    HeldRecord[LastHeld] = recordno;
}

void ReadSupports()
{
    BeginFile(sup, "supports.txt", supErrno, "support record");
    announced = -1;
    LastHeld = -1;
    for (recordno = 1; StartListRecord(sup, "supports"); recordno++) {
        ReadDirection(sup);
        CheckLoadOnSupport();
        NoteHeld();
        Fixed[2 * Node + Direction] = 1;
        Load[2 * Node + Direction] = 0;
    }
}

// Each support takes the load on its own degree of freedom, as the supports' reading gave it
// to them, at the record that first restrained it.
void HoldLoads()
{
    for (tempint = 0; tempint <= LastHeld; tempint++) {
        Node = HeldDof[tempint] / 2;
        Direction = HeldDof[tempint] % 2;
        recordno = HeldRecord[tempint];
        CheckLoadOnSupport();
        Load[2 * Node + Direction] = 0;
    }
}

} // namespace

void ReadInput()
{
    ReadMembers();
    ReadNodes();
    CheckMemberEnds();
    last_dof = 2 * LastNode + 1;
    ClearWorkingArrays();
    std::fill(LoadRecord, LoadRecord + MaxDofs, 0);
    loadsfile = "loads.txt";
    ReadLoads();
    ReadSupports();
}

void ReadLoadCase(const char* name)
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        Load[this_dof] = 0;
        LoadRecord[this_dof] = 0;
    }
    loadsfile = name;
    ReadLoads();
    HoldLoads();
}
