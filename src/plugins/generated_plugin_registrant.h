#pragma once

// Makes each plug-in's implementation for this platform the active one. Called once by the
// host on the UI thread, before the program's main; it never lets a failure out.
void registerPlugins();
