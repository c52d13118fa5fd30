// The drawing "structure.dxf": one ENTITIES section of LINE, CIRCLE and TEXT records.
#pragma once

// Writes the undeflected and deflected structure, member and node numbers and load lines,
// then closes the file.
void DrawStructure();
