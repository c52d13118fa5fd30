// The Pratt truss of examples/pratt-100-nodes (100 nodes, 200 members), built straight into the
// model with its working arrays cleared, as the input stage would leave it.
#pragma once

void BuildPrattModel();
