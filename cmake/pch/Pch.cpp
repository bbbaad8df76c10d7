// The owner of the precompiled header that the libraries and fuzz harnesses share; it has no code of its own.
