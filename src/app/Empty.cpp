// Keeps the library non-empty while the app is being written.
