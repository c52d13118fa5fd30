#include "drawing.h"

#include "model.h"
#include "numbers.h"

#include <cassert>
#include <cstring>

namespace {

// A record is put together here and written whole, one write instead of one per line. The
// longest record, a LINE of a layer name, four numbers and a colour, takes under 200
// characters.
char record[512];
char* recordend = record;

// Every piece goes in only where the buffer has room for it and its line end; records are
// short enough that this holds by construction, and builds with asserts check it.
void AssertRoom([[maybe_unused]] size_t length)
{
    assert(recordend + length + 1 <= record + sizeof record && "a record beyond its buffer");
}

void Put(const char* text)
{
    const size_t length = std::strlen(text);
    AssertRoom(length);
    std::memcpy(recordend, text, length);
    recordend += length;
    *recordend++ = '\n';
}

void EndRecord()
{
    Picy.write(record, recordend - record);
    recordend = record;
}

// Each record is a sequence of group pairs: a code line, then a value line.
void Group(const char* code, const char* value)
{
    Put(code);
    Put(value);
}

void Group(const char* code, double value)
{
    Put(code);
    AssertRoom(NumberRoom);
    recordend = NumberText(recordend, value);
    *recordend++ = '\n';
}

void Group(const char* code, int value)
{
    Put(code);
    AssertRoom(IntegerRoom);
    recordend = IntegerText(recordend, value);
    *recordend++ = '\n';
}

void Line(const char* layer, double x0, double y0, double x1, double y1, int colour)
{
    Group("0", "LINE");
    Group("8", layer);
    Group("10", x0);
    Group("20", y0);
    Group("11", x1);
    Group("21", y1);
    Group("62", colour);
    EndRecord();
}

void Circle(const char* layer, double cx, double cy, double radius, int colour)
{
    Group("0", "CIRCLE");
    Group("8", layer);
    Group("10", cx);
    Group("20", cy);
    Group("40", radius);
    Group("62", colour);
    EndRecord();
}

void Text(double tx, double ty, int number)
{
    Group("0", "TEXT");
    Group("8", "Information");
    Group("10", tx);
    Group("20", ty);
    Group("40", textcircsize);
    Group("62", 0);
    Group("1", number);
    EndRecord();
}

// The opening and the closing of the file; dxfFinishOff also closes it.
void dxfSetUp()
{
    Group("0", "SECTION");
    Group("2", "ENTITIES");
    EndRecord();
}

void dxfFinishOff()
{
    Group("0", "ENDSEC");
    Group("0", "EOF");
    EndRecord();
    Picy.close();
}

// Records for the current Member, Node and Direction.
void dxfMember()
{
    const int a = End[0][Member];
    const int b = End[1][Member];
    Line("Undeflected", x[0][a], x[1][a], x[0][b], x[1][b], 0);
    Line("Deflected", x[0][a] + delta[2 * a], x[1][a] + delta[2 * a + 1], x[0][b] + delta[2 * b],
         x[1][b] + delta[2 * b + 1], 1);
}

void dxfNodeCircle()
{
    Circle("Undeflected", x[0][Node], x[1][Node], textcircsize / 2, 0);
    Circle("Deflected", x[0][Node] + delta[2 * Node], x[1][Node] + delta[2 * Node + 1],
           textcircsize / 2, 1);
}

// The number stands a quarter of the way from end 0 to end 1.
void dxfMemberNo()
{
    const int a = End[0][Member];
    const int b = End[1][Member];
    Text(0.75 * x[0][a] + 0.25 * x[0][b], 0.75 * x[1][a] + 0.25 * x[1][b], Member);
}

void dxfNodeNo() { Text(x[0][Node] + textcircsize, x[1][Node] + textcircsize, Node); }

// A load of P draws a line of length |P| from the node along its direction.
void dxfLoad()
{
    const double P = Load[2 * Node + Direction];
    if (Direction == 0)
        Line("Information", x[0][Node], x[1][Node], x[0][Node] + P, x[1][Node], 1);
    else
        Line("Information", x[0][Node], x[1][Node], x[0][Node], x[1][Node] + P, 1);
}

} // namespace

void DrawStructure()
{
    dxfSetUp();
    textcircsize = 0.05;
    for (Member = 0; Member <= LastMember; Member++)
        dxfMember();
    for (Node = 0; Node <= LastNode; Node++)
        dxfNodeCircle();
    for (Member = 0; Member <= LastMember; Member++)
        dxfMemberNo();
    for (Node = 0; Node <= LastNode; Node++)
        dxfNodeNo();
    for (Node = 0; Node <= LastNode; Node++)
        for (Direction = 0; Direction <= 1; Direction++)
            if (Load[2 * Node + Direction] != 0)
                dxfLoad();
    dxfFinishOff();
}
