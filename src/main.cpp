// planetruss: a plane pin-jointed truss analysed by the direct stiffness method.
#include "analysis.h"
#include "drawing.h"
#include "input.h"
#include "model.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// A closed stream that failed lost some of what was written to it.
void CheckWritten(const std::ofstream& out, const char* name, int openerrno)
{
    if (!out.fail())
        return;
    std::cerr << "planetruss: " << name << ": "
              << (openerrno != 0 ? "cannot be created: " : "cannot be written: ")
              << std::strerror(openerrno != 0 ? openerrno : errno) << '\n';
    std::exit(1);
}

} // namespace

int main()
{
    ReadInput();
    AssembleStiffness();
    CheckMembers();
    ApplyRestraints();
    CheckFreeDofs();
    SolveDisplacements();
    CheckEquilibrium();
    WriteTensions();
    Tension.close();
    CheckWritten(Tension, "MemberTensions.txt", TensionErrno);
    DrawStructure();
    CheckWritten(Picy, "structure.dxf", PicyErrno);
    std::cout << "dxf file written, end of program.\n";
    return 0;
}
