#pragma once

/// The program's way to end the application from a menu button. The program provides one to the
/// World (`world.provide<ApplicationQuit>(...)`); without one the quit button only logs a line.
class ApplicationQuit {
public:
    virtual ~ApplicationQuit() = default;
    /// Asks the main loop to end after the current frame; never ends it from inside the call.
    virtual void requestQuit() = 0;
};
