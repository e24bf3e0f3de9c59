// Keeps libraries with no sources of their own buildable.
