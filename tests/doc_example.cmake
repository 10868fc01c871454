# Writes the example program of a document to OUTPUT.c and the output the document shows after it
# to OUTPUT.txt, for a test to build the one and compare its output with the other; stops when
# the document lacks either. The manual page shows them as the first two literal displays of its
# EXAMPLES section (.Bd -literal to .Ed, roff's \e unescaped), a Markdown file as the first ```c
# block of its section "A short example" and the first ```text block after it.
#   cmake -DPAGE=FILE -DOUTPUT=build/.../NAME -P doc_example.cmake
set(section "\n.Sh EXAMPLES\n" "\n.Bd -literal" "\n.Bd -literal" "\n.Ed\n")
if(PAGE MATCHES "[.]md$")
  set(section "\n## A short example\n" "\n```c" "\n```text" "\n```\n")
endif()
list(POP_FRONT section start)
list(POP_BACK section close)
file(READ ${PAGE} rest)
string(FIND "${rest}" "${start}" at)
foreach(part c txt)
  list(POP_FRONT section open)
  if(at GREATER_EQUAL 0)
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(FIND "${rest}" "${open}" at)
  endif()
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE} shows no ${part} of its example")
  endif()
  # The block starts on the line after the one that opens it and ends before its close.
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(REGEX REPLACE "^\n[^\n]*\n" "" rest "${rest}")
  string(FIND "${rest}" "${close}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE}: the ${part} of its example is not closed")
  endif()
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${rest}" 0 ${at} block)
  string(SUBSTRING "${rest}" ${at} -1 rest)
  if(NOT PAGE MATCHES "[.]md$")
    string(REPLACE "\\e" "\\" block "${block}")
  endif()
  file(WRITE ${OUTPUT}.${part} "${block}")
  set(at 0)
endforeach()
