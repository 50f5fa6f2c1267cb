// Keeps the records library a static library until its sources land.
