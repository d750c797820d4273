#pragma once
// The player's global managers hand their implementations to the class registry. Called before the
// engine registers its classes (RegisterAllClasses).

void RegisterPlayerClassImplementations();
