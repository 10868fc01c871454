# Writes the example program of a document to OUTPUT.c and the output the document shows after it
# to OUTPUT.txt, so that a test can build the one and compare its output with the other. Stops
# with an error when the document lacks either.
#   cmake -DPAGE=FILE -DOUTPUT=build/.../NAME -P doc_example.cmake
# FILE is the manual page, whose EXAMPLES section shows them as its first two literal displays
# (the lines between .Bd and .Ed, roff's \e unescaped), or a Markdown file, whose section "A short
# example" shows them as its first ```c block and the first ```text block after it.
if(PAGE MATCHES "\\.md$")
  set(section "\n## A short example\n")
  set(opens "\n```c" "\n```text")
  set(close "\n```\n")
else()
  set(section "\n.Sh EXAMPLES\n")
  set(opens "\n.Bd -literal" "\n.Bd -literal")
  set(close "\n.Ed\n")
endif()

file(READ ${PAGE} rest)
string(FIND "${rest}" "${section}" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE} has no section ${section}")
endif()
string(SUBSTRING "${rest}" ${at} -1 rest)
foreach(part c txt)
  list(POP_FRONT opens open)
  string(FIND "${rest}" "${open}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE} shows no ${part} in its example")
  endif()
  # The block starts on the line after the one that opens it.
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(SUBSTRING "${rest}" 1 -1 rest)
  string(FIND "${rest}" "\n" at)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(FIND "${rest}" "${close}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE}: the ${part} of its example is not closed")
  endif()
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${rest}" 0 ${at} block)
  string(SUBSTRING "${rest}" ${at} -1 rest)
  if(NOT PAGE MATCHES "\\.md$")
    string(REPLACE "\\e" "\\" block "${block}")
  endif()
  file(WRITE ${OUTPUT}.${part} "${block}")
endforeach()
