// The drawing "structure.dxf": one ENTITIES section of LINE, CIRCLE and TEXT records.
#pragma once

// Writes the undeflected and deflected structure, member and node numbers and load lines,
// then closes the file.
void DrawStructure();

// The opening and the closing of the file; dxfFinishOff also closes it.
void dxfSetUp();
void dxfFinishOff();

// Records for the current Member, Node and Direction.
void dxfMember();
void dxfNodeCircle();
void dxfMemberNo();
void dxfNodeNo();
void dxfLoad();
