#!/usr/bin/perl
# A Chinese man page as groff 1.22 can fill it: Chinese text has no blanks to break lines at, so
# a break point (\:) goes after each Chinese character that no closing punctuation follows, and a
# line of text that ends in Chinese is joined to a next line that starts in Chinese (\c) rather
# than by a blank. Requests and comments are left as they are.
# Usage: chinese_man_page.pl < page.1.in-configured > page.1
use strict;
use warnings;
use utf8;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my $cjk = qr/[\x{3000}-\x{303F}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}\x{201C}\x{201D}]/;
my $closing = qr/[，。、；：）！？”」]/;
my @lines = <STDIN>;
for my $i (0 .. $#lines) {
    next if $lines[$i] =~ /^\.(TH|\\")/;
    $lines[$i] =~ s/($cjk)(?!$closing|\n)/$1\\:/g;
    if ($lines[$i] !~ /^\./ && $lines[$i] =~ /$cjk\n\z/ && $i < $#lines
        && $lines[$i + 1] =~ /^$cjk/) {
        $lines[$i] =~ s/\n\z/\\c\n/;
    }
}
print @lines;
