#pragma once
// The services' global managers (ads settings, analytics manager, web-services manager) hand their
// implementations to the class registry. Called before the engine registers its classes.

void RegisterServicesClassImplementations();
