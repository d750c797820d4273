#pragma once
#include "Runtime/Mesh/Mesh.h"

// A mesh made through the class registry (the test program registers the class at start).
Mesh* NewTestMesh();
void DeleteTestMesh(Mesh* mesh);
