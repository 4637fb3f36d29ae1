// The object of a precompiled-header maker (cmake/XoqPch.cmake): the header is all it makes.
