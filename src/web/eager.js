//# allFunctionsCalledOnLoad
// Above: Chromium's hint that every function of this script runs as the page loads, so
// that the script is compiled whole as it arrives, off the page's thread, rather than each
// function on the page's thread at its first call, in the program's start.
