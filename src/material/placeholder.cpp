// filled in by the toolkit
