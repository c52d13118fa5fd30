// planetruss: a plane pin-jointed truss analysed by the direct stiffness method. It reads
// members.txt, nodes.txt, loads.txt and supports.txt in the working folder and writes
// MemberTensions.txt and structure.dxf there; arguments are ignored.
#include "messages.h"
#include "run.h"

const char* const ProgramName = "planetruss";

int main()
{
    Run();
    return 0;
}
