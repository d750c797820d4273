#pragma once
// Hands the shader and material class implementations to the class registry (engine start-up).
void RegisterShaderClasses();
